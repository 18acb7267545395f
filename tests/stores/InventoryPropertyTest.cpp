// The inventory against a simple ledger and a simulated game server: random gains, spends, uploads that
// start and later succeed or fail, server values arriving, restarts. Wherever uploads complete, the count
// equals the ledger and the client's origin equals what the server holds for it, so nothing local is lost
// or counted twice; an upload cut off by a restart ends with the negative first increments dropped.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "StoreFixture.h"
#include "utils/SettingKeys.h"

namespace {

constexpr int kItems[] = {1001, 1011, 1012};

class InventoryProperty : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    restart();
  }
  void TearDown() override {
    model.routeSettingsToPlayer();
    StoreFixture::TearDown();
  }

  // A new process: stores and model from the files, the start-up repair of a cut-off upload.
  void restart() {
    resetStores();
    client = std::make_unique<DataMgr>();
    client->routeSettingsToPlayer();
    client->initPlayerData();
    client->repairInterruptedUpload();
  }

  void uploadSucceeds() {
    for (const auto& [id, n] : *inFlight) {
      server[id] += n;
      known[id] += n;
    }
    client->uploadGameDataComplete();
    inFlight.reset();
  }

  void startAndComplete() {
    std::vector<std::pair<int, int>> goods;
    if (!client->beginInventoryUpload(goods)) return;
    inFlight = goods;
    uploadSucceeds();
  }

  void deliverServerValues() {
    Utils::Batch batch;
    for (int id : kItems) {
      // A negative server count counts as zero: the player keeps their own changes alone.
      expected[id] += std::max(server[id], 0) - std::max(known[id], 0);
      client->setOriginPropForID(id, server[id], false);
      known[id] = server[id];
    }
  }

  void checkLedger(const char* when) {
    for (int item : kItems) {
      SCOPED_TRACE(testing::Message() << when << ", item " << item);
      ASSERT_EQ(client->getPropCountForID(item), expected[item]);
      if (!inFlight) {
        ASSERT_EQ(client->getOriginPropCountForID(item), known[item]);
      }
    }
  }

  // What the server holds, what the client was last told it holds, and what the player should have.
  std::map<int, int> server, known, expected;
  std::optional<std::vector<std::pair<int, int>>> inFlight;
  std::unique_ptr<DataMgr> client;
};

TEST_F(InventoryProperty, RandomSequencesKeepEveryLocalChangeExactlyOnce) {
  int uploadsDone = 0, cutOffs = 0, negatives = 0;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (const auto& f : files()) std::filesystem::remove(dir.file(f));
    restart();
    inFlight.reset();
    server.clear();
    known.clear();
    expected.clear();
    for (int item : kItems) expected[item] = item == DataMgr::kLifeID ? client->getLocalLife() : 0;

    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 120; ++step) {
      const int item = kItems[pick(3)];
      const int action = pick(10);
      SCOPED_TRACE(testing::Message() << "step " << step << " action " << action << " item " << item);
      switch (action) {
        case 0:
        case 1: {  // a gain
          const int n = 1 + pick(20);
          client->addIncrementForID(item, n);
          expected[item] += n;
          break;
        }
        case 2:
        case 3: {  // a spend, refused exactly when the ledger does not cover it
          const int n = 1 + pick(8);
          const bool ok = client->usePropForID(item, n, false);
          ASSERT_EQ(ok, expected[item] - n >= 0) << "spend " << n;
          if (ok) expected[item] -= n;
          break;
        }
        case 4:
          client->acceptLife();
          break;
        case 5:  // the upload starts (messages 119, 120 sent)
          if (!inFlight) {
            std::vector<std::pair<int, int>> goods;
            if (client->beginInventoryUpload(goods)) inFlight = goods;
          }
          break;
        case 6:  // the server answers the upload
          if (inFlight) {
            if (pick(3) != 0) {
              uploadSucceeds();
              ++uploadsDone;
            } else {
              client->uploadGameDataFailed();
            }
            inFlight.reset();
          }
          break;
        case 7:  // something changed the server's count (another device, a refund, a damaged record)
          if (known[item] < 0) break;
          if (pick(4) == 0) {
            server[item] = -1 - pick(5);
            ++negatives;
          } else {
            server[item] += pick(30);
          }
          break;
        case 8:  // the server's values arrive (a login), never while an upload is in flight; while a negative
                 // value waits for its correction the server holds it unchanged
          if (!inFlight && std::all_of(known.begin(), known.end(), [&](const auto& k) {
                return k.second >= 0 || server[k.first] == k.second;
              }))
            deliverServerValues();
          break;
        case 9:
          if (!inFlight) {  // a restart between uploads changes nothing
            restart();
            break;
          }
          {  // a restart cuts the upload off; the server may or may not have applied it
            if (pick(2) == 0)
              for (const auto& [id, n] : *inFlight) server[id] += n;
            std::map<int, std::pair<int, int>> before;
            for (int id : kItems)
              before[id] = {client->getFirstIncrementCountForID(id), client->getSecondIncrementCountForID(id)};
            inFlight.reset();
            restart();
            ++cutOffs;
            for (int id : kItems) {
              ASSERT_EQ(client->getFirstIncrementCountForID(id), std::max(before[id].first, 0) + before[id].second)
                  << id;
              ASSERT_EQ(client->getSecondIncrementCountForID(id), 0) << id;
              ASSERT_EQ(client->getOriginPropCountForID(id), known[id]) << id;
              expected[id] += std::max(before[id].first, 0) - before[id].first;  // dropped spends come back
            }
            ASSERT_FALSE(client->isUploadInFlight());
          }
          break;
      }
      checkLedger("after a step");
      if (HasFatalFailure()) return;
    }
    // Finish: the last upload is refused, then the player logs in again: an upload, the server's values, and
    // the upload that follows them. The client holds the ledger's count and the server all of it but the
    // device lives.
    if (inFlight) client->uploadGameDataFailed();
    inFlight.reset();
    startAndComplete();
    deliverServerValues();
    startAndComplete();
    checkLedger("at the end");
    for (int item : kItems) {
      const int local = item == DataMgr::kLifeID ? client->getLocalLife() : 0;
      EXPECT_EQ(client->getFirstIncrementCountForID(item), 0) << item;
      EXPECT_EQ(client->getSecondIncrementCountForID(item), 0) << item;
      EXPECT_EQ(server[item] + local, expected[item]) << item;
    }
  }
  // The sequences really reached the interesting cases.
  EXPECT_GT(uploadsDone, 50);
  EXPECT_GT(cutOffs, 5);
  EXPECT_GT(negatives, 5);
}

}  // namespace
