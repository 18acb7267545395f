#pragma once
// Lookups of the board records in the configuration tables: the layer table entry of a layer value and the
// picture names of pieces and layers. Records and the model read the tables through these.

#include <string>

struct TileInfo;

namespace BoardTables {

// The layer table entry of a layer value. The value's kind bit picks the category (0x10, else 0x20, else 0x40;
// none: no entry); the table identity is the category with the value's bits 0x0C and 0x01 (or, without 0x01,
// 0x02). The layer picks the table: ice, boxes, chains, clouds, anything else tiles (Layer numbers).
const TileInfo* tileInfoForID(int value, int layer);
// Picture names ("png" and "pngbg" images) of that entry, or an empty text.
std::string spriteNameForID(int value, int layer);
std::string bgSpriteNameForID(int value, int layer);

// Picture of a piece identity: by its creature bit, then its special form, else the entry's own picture; empty
// when the chocolate table has no entry for its base identity.
std::string chocolateNameForID(int id);

// Score of the chocolate table entry of exactly id, 0 when there is none.
int chocolateValue(int id);

}  // namespace BoardTables
