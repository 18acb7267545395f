// Piece identities: base identity, type index, upgrades to special forms, image names and layer lookups.

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/TileCfg.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"

namespace {
std::string imageName(int imageId) {
  const ImageInfo* image = ImageCfg::GetInstance()->getImageInfoForID(imageId);
  return image ? image->getPngName() : std::string();
}
}  // namespace

int DataMgr::getBaseChocolateType(int id) const {
  const int base = PieceID::base(id);
  for (std::size_t i = 0; i < board_.pieceList.size(); ++i)
    if (board_.pieceList[i].id == base) return static_cast<int>(i) + 1;
  return 0;
}

const ChocolateInfo* DataMgr::getChocolateSpecialInfoForTypeID(int t, int id) const {
  if (const ChocolateInfo* info = getChocolateInfoForType(t)) return info;
  return ChocolateCfg::GetInstance()->getChocolateInfoForID(id);
}

int DataMgr::getRandomChocolateType(bool onlyBase) const {
  const int n = getNumChocolateTypes();
  if (n == 0) return 0;
  const int t = Random::below(n) + 1;
  if (!onlyBase) return t;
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
      if (b < form) return b | (Random::below(2) == 0 ? PieceID::kStripeV : PieceID::kStripeH);
      return b;
    case PieceID::kBombSpecial:
      if (b >= PieceID::kBombSpecial) return b;
      return (b & ~PieceID::kStripes) | PieceID::kBombSpecial;
    case PieceID::kColourBomb:
      if (b >= PieceID::kColourBomb) return b;
      return (b & ~(PieceID::kStripes | PieceID::kBombSpecial)) | PieceID::kColourBomb;
    default:
      return b;
  }
}

int DataMgr::getSpecialChocolateID(int id) {
  if (PieceID::has(id, PieceID::kColourBomb)) return PieceID::kColourBomb;
  if (PieceID::has(id, PieceID::kBombSpecial)) return PieceID::kBombSpecial;
  if (PieceID::has(id, PieceID::kStripeH)) return PieceID::kStripeH;
  if (PieceID::has(id, PieceID::kStripeV)) return PieceID::kStripeV;
  return 0;
}

std::string DataMgr::getChocolateNameForChocolateID(int id) {
  const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForID(id);
  if (!info) return std::string();
  if (PieceID::has(id, PieceID::kUpAnimal)) return imageName(info->animal);
  if (PieceID::has(id, PieceID::kCountdownBomb)) return imageName(info->bomb);
  if (PieceID::has(id, PieceID::kStone)) return imageName(info->stone);
  if (PieceID::has(id, PieceID::kColourBomb)) return "prop_donut.png";
  if (PieceID::has(id, PieceID::kStripeH)) return imageName(info->mge4h);
  if (PieceID::has(id, PieceID::kStripeV)) return imageName(info->mge4v);
  if (PieceID::has(id, PieceID::kBombSpecial)) return imageName(info->mge5);
  return imageName(info->png);
}

const TileInfo* DataMgr::getTileInfoForID(int value, int layer) {
  int category = 0;
  if (value & 0x10)
    category = 0x10;
  else if (value & 0x20)
    category = 0x20;
  else if (value & 0x40)
    category = 0x40;
  else
    return nullptr;
  // Bit 0x02 only counts when bit 0x01 is clear.
  const int id = category | (value & 0x0C) | ((value & 0x01) ? 0x01 : (value & 0x02));
  const TileCfg& table = *TileCfg::GetInstance();
  switch (layer) {
    case 2:
      return table.getIceInfoForID(id);
    case 3:
    case 4:
      return table.getBoxInfoForID(id);
    case 5:
      return table.getChainInfoForID(id);
    case 6:
      return table.getCloudInfoForID(id);
    default:
      return table.getTileInfoForID(id);
  }
}

std::string DataMgr::getSpriteNameForID(int value, int layer) {
  const TileInfo* info = getTileInfoForID(value, layer);
  return info ? imageName(info->png) : std::string();
}

std::string DataMgr::getBgSpriteNameForID(int value, int layer) {
  const TileInfo* info = getTileInfoForID(value, layer);
  return info ? imageName(info->pngbg) : std::string();
}

void DataMgr::addResourceType(int code) {
  for (int existing : board_.resourceTypes)
    if (existing == code) return;
  board_.resourceTypes.push_back(code);
}

void DataMgr::addResourceTypesForID(int id) {
  switch (id) {
    case 7:
    case 10:
    case 12:
    case 25:
    case 26:
    case 27:
    case 29:
      addResourceType(id);
      return;
    case 8:
      addResourceType(7);
      addResourceType(8);
      return;
    case 13:
      addResourceType(12);
      addResourceType(13);
      return;
    default:
      break;
  }
  if (PieceID::has(id, PieceID::kUpAnimal))
    addResourceType(25);
  else if (PieceID::has(id, PieceID::kCountdownBomb))
    addResourceType(27);
}
