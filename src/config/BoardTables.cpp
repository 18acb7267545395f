/*
 * Turns layer values and piece identities into table rows and picture names in two steps: TileCfg
 * or ChocolateCfg gives the row, then ImageCfg turns an image identity from that row into a file
 * name. A miss at either step yields an empty name. The tables are reached through their
 * singletons on every call and nothing is cached, so results follow whatever is loaded at that
 * moment.
 */
#include "config/BoardTables.h"

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/TileCfg.h"
#include "utils/LayerCodes.h"
#include "utils/PieceID.h"

namespace BoardTables {

namespace {
std::string imageName(int imageId) {
  const ImageInfo* image = ImageCfg::GetInstance()->getImageInfoForID(imageId);
  return image ? image->getPngName() : std::string();
}
}  // namespace

// Kind bits are tested in a fixed order and only the first one set is kept: 0x36 is looked up as
// 0x16, losing 0x20. With bit 0x01 set, 0x02 is dropped, so 0x17 becomes 0x15.
const TileInfo* tileInfoForID(int value, int layer) {
  int category = 0;
  if (value & LayerBits::kKindA)
    category = LayerBits::kKindA;
  else if (value & LayerBits::kKindB)
    category = LayerBits::kKindB;
  else if (value & LayerBits::kKindC)
    category = LayerBits::kKindC;
  else
    return nullptr;
  // Bit 0x02 only counts when bit 0x01 is clear.
  const int id = category | (value & 0x0C) |
                 ((value & LayerBits::kExtra1) ? LayerBits::kExtra1 : (value & LayerBits::kExtra2));
  const TileCfg& table = *TileCfg::GetInstance();
  switch (layer) {
    case CellLayer::kIce:
      return table.getIceInfoForID(id);
    case CellLayer::kBox:
    case CellLayer::kBoxAlias:
      return table.getBoxInfoForID(id);
    case CellLayer::kChain:
      return table.getChainInfoForID(id);
    case CellLayer::kCloud:
      return table.getCloudInfoForID(id);
    default:
      return table.getTileInfoForID(id);
  }
}

std::string spriteNameForID(int value, int layer) {
  const TileInfo* info = tileInfoForID(value, layer);
  return info ? imageName(info->png) : std::string();
}

std::string bgSpriteNameForID(int value, int layer) {
  const TileInfo* info = tileInfoForID(value, layer);
  return info ? imageName(info->pngbg) : std::string();
}

std::string chocolateNameForID(int id) {
  const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForID(id);
  if (!info) return std::string();
  // The order of these tests decides the picture when several bits are set: animal, bomb and stone
  // win over the special forms. The row belongs to the base identity, so even the fixed colour
  // bomb picture needs one.
  if (PieceID::has(id, PieceID::kUpAnimal)) return imageName(info->animal);
  if (PieceID::has(id, PieceID::kCountdownBomb)) return imageName(info->bomb);
  if (PieceID::has(id, PieceID::kStone)) return imageName(info->stone);
  if (PieceID::has(id, PieceID::kColourBomb)) return "prop_donut.png";
  if (PieceID::has(id, PieceID::kStripeH)) return imageName(info->mge4h);
  if (PieceID::has(id, PieceID::kStripeV)) return imageName(info->mge4v);
  if (PieceID::has(id, PieceID::kBombSpecial)) return imageName(info->mge5);
  return imageName(info->png);
}

int chocolateValue(int id) {
  const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForOriginID(id);
  return info ? info->value : 0;
}

}  // namespace BoardTables
