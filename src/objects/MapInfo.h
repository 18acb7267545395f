#pragma once
// One cell of the level file, carried into CTile::setTileID.

struct MapInfo {
  int tiles = 0;
  int paths = 0;
  int tracks = 0;
  int bombs = 0;
  int monsters = 0;
  int locks = 0;
  int ice = 0;
  int boxes = 0;
  int clouds = 0;
  int chains = 0;
  int guides = 0;
  int guides2 = 0;
  int portalSourceRow = -1;
  int portalSourceColumn = -1;
  int portalTargetRow = -1;
  int portalTargetColumn = -1;
};
