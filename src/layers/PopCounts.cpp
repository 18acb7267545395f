/*
 * Two replaceable callbacks supply the counts, called afresh at each request, and a helper turns a
 * count into a label's text and its badge's visibility.
 */
#include "layers/PopCounts.h"

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace {

PopCounts::Source& messages() {
  static PopCounts::Source s;
  return s;
}

PopCounts::Source& invites() {
  static PopCounts::Source s;
  return s;
}

}  // namespace

namespace PopCounts {

void setSources(Source openMessages, Source newInvites) {
  messages() = std::move(openMessages);
  invites() = std::move(newInvites);
}

int getOpenMessages() { return messages() ? messages()() : 0; }
int getNewInvites() { return invites() ? invites()() : 0; }

std::string badgeText(int n) { return n > 99 ? std::string("99+") : std::to_string(n); }

void showOnBadge(Node* label, int n) {
  if (!label) return;
  if (auto* text = dynamic_cast<ui::TextBMFont*>(label)) {
    text->setString(badgeText(n));
  } else if (auto* plain = dynamic_cast<ui::Text*>(label)) {
    plain->setString(badgeText(n));
  }
  // At 0 the label still reads "0", but its parent is hidden with it.
  if (Node* badge = label->getParent()) badge->setVisible(n > 0);
}

}  // namespace PopCounts
