#pragma once
// State of the tracks concern of DataMgr: the conveyor tracks of the level and the path search's work lists.

#include <vector>

#include "objects/ShortestPathStep.h"
#include "objects/TrackInfo.h"

struct TracksState {
  std::vector<TrackList> lists;
  PathSearch search;
};
