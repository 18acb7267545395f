// Piece identities: base identity, type index, upgrades to special forms, image names and layer lookups.

#include "config/BoardTables.h"
#include "config/ChocolateCfg.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/ResourceCodes.h"

int DataMgr::getBaseChocolateType(int id) const { return board_.pieceList.typeOf(id); }

// The type index decides: the level's own piece list is asked first, and id is used only when that
// list has no entry for t, so the two arguments are never checked against each other.
const ChocolateInfo* DataMgr::getChocolateSpecialInfoForTypeID(int t, int id) const {
  if (const ChocolateInfo* info = getChocolateInfoForType(t)) return info;
  return ChocolateCfg::GetInstance()->getChocolateInfoForID(id);
}

// Type indices run from 1 to the number of listed types; 0 means the list is empty.
int DataMgr::getRandomChocolateType(bool onlyBase) {
  const int n = getNumChocolateTypes();
  if (n == 0) return 0;
  const int t = random_.below(n) + 1;
  if (!onlyBase) return t;
  // Walks on cyclically from the drawn index instead of drawing again, so one random number is
  // used however many entries are skipped. With n = 5 and t = 4 the order is 4, 5, 1, 2, 3.
  for (int k = 0; k < n; ++k) {
    const int candidate = (t - 1 + k) % n + 1;
    const ChocolateInfo* info = getChocolateInfoForType(candidate);
    if (info && info->hasType(kChocolateTypeBase)) return candidate;
  }
  return t;  // the level lists no base colour; the level writer refuses such levels
}

int DataMgr::upgradeChocolateID(int id, int form, bool randomStripe) {
  const int b = PieceID::base(id);
  switch (form) {
    case PieceID::kStripeH:
    case PieceID::kStripeV:
      if (!randomStripe) return b | form;
      // Here form only serves as the threshold; the stripe's direction is drawn anew and may
      // differ from it.
      if (b < form) return b | (random_.below(2) == 0 ? PieceID::kStripeV : PieceID::kStripeH);
      return b;
    case PieceID::kBombSpecial:
      // A numeric comparison, not a bit test: a base value at or above this form's bit comes back
      // unchanged.
      if (b >= PieceID::kBombSpecial) return b;
      // Stripe bits are cleared first, so the result does not carry two forms at once.
      return (b & ~PieceID::kStripes) | PieceID::kBombSpecial;
    case PieceID::kColourBomb:
      if (b >= PieceID::kColourBomb) return b;
      return (b & ~(PieceID::kStripes | PieceID::kBombSpecial)) | PieceID::kColourBomb;
    default:
      return b;
  }
}

// The order of the tests ranks the forms: an id with several form bits reports only the first
// match, and 0 means none.
int DataMgr::getSpecialChocolateID(int id) {
  if (PieceID::has(id, PieceID::kColourBomb)) return PieceID::kColourBomb;
  if (PieceID::has(id, PieceID::kBombSpecial)) return PieceID::kBombSpecial;
  if (PieceID::has(id, PieceID::kStripeH)) return PieceID::kStripeH;
  if (PieceID::has(id, PieceID::kStripeV)) return PieceID::kStripeV;
  return 0;
}

std::string DataMgr::getChocolateNameForChocolateID(int id) { return BoardTables::chocolateNameForID(id); }

const TileInfo* DataMgr::getTileInfoForID(int value, int layer) { return BoardTables::tileInfoForID(value, layer); }

std::string DataMgr::getSpriteNameForID(int value, int layer) { return BoardTables::spriteNameForID(value, layer); }

std::string DataMgr::getBgSpriteNameForID(int value, int layer) {
  return BoardTables::bgSpriteNameForID(value, layer);
}

void DataMgr::addResourceType(int code) {
  for (int existing : board_.resourceTypes)
    if (existing == code) return;
  board_.resourceTypes.push_back(code);
}

void DataMgr::addResourceTypesForID(int id) {
  switch (id) {
    case ResourceCode::kCane1:
    case ResourceCode::kBox:
    case ResourceCode::kIce:
    case ResourceCode::kUpAnimal:
    case ResourceCode::kEatAnimal:
    case ResourceCode::kBomb:
    case ResourceCode::kMonster:
      addResourceType(id);
      return;
    // The second code also registers the first one; addResourceType drops repeats.
    case ResourceCode::kCane2:
      addResourceType(ResourceCode::kCane1);
      addResourceType(ResourceCode::kCane2);
      return;
    case ResourceCode::kIce2:
      addResourceType(ResourceCode::kIce);
      addResourceType(ResourceCode::kIce2);
      return;
    default:
      break;
  }
  // Reached only by ids that equal none of the codes above; an id with both bits registers just
  // the up-animal.
  if (PieceID::has(id, PieceID::kUpAnimal))
    addResourceType(ResourceCode::kUpAnimal);
  else if (PieceID::has(id, PieceID::kCountdownBomb))
    addResourceType(ResourceCode::kBomb);
}
