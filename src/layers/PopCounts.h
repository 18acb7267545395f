#pragma once
// The counts the home screen and the map's menu show on their message and invite badges. The mail store
// and the invite rewards hand in their counts here; until they do, there is nothing to count.

#include <functional>
#include <string>

class Node;

namespace PopCounts {

using Source = std::function<int()>;

// Null leaves that count at 0.
void setSources(Source openMessages, Source newInvites);
int getOpenMessages();
int getNewInvites();

// "99+" above 99.
std::string badgeText(int n);
// The badge (the label's parent) shows only for a count above 0; the label reads it.
void showOnBadge(Node* label, int n);

}  // namespace PopCounts
