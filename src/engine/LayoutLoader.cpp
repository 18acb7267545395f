/*
 * Turns layout JSON into a node tree. createNode maps a name to a path with resolve, reads the
 * text and passes it to createNodeFromText, which parses it and gives the "root" object to build.
 * For each object build runs the factory of its "type", or goes back to createNode for an included
 * file, then lets applyCommon set the shared properties and attaches the children it builds by
 * recursion. A null from a child or an include gives up the whole tree. The include counter is a
 * plain static shared by all loads, so loads must not run on several threads at once.
 */
#include "engine/LayoutLoader.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

using JsonUtil::getBool;
using JsonUtil::getColor;
using JsonUtil::getInt;
using JsonUtil::getNumber;
using JsonUtil::getRect;
using JsonUtil::getSize;
using JsonUtil::getString;
using JsonUtil::getVec2;
using Json = rapidjson::Value;

namespace {

ui::TextureResType resType(const Json& o) {
  return getBool(o, "plist", false) ? ui::TextureResType::Plist : ui::TextureResType::Local;
}

// A frame name wins over an image path when both are given. The cap insets matter only for the
// nine-slice kind.
NodePtr makeSprite(const Json& o, bool nineSlice) {
  const std::string frame = getString(o, "frame");
  const std::string image = getString(o, "image");
  const Rect insets = getRect(o, "capInsets", {});
  // A missing picture leaves a placeholder sprite; no picture at all, an empty one.
  if (nineSlice) {
    return frame.empty() ? NodePtr(Scale9Sprite::create(image, insets))
                         : NodePtr(Scale9Sprite::createWithSpriteFrameName(frame, insets));
  }
  return frame.empty() ? NodePtr(Sprite::create(image)) : NodePtr(Sprite::createWithSpriteFrameName(frame));
}

NodePtr makeButton(const Json& o) {
  // The one "plist" flag covers all three pictures, so a button cannot mix the two resource types.
  auto b = ui::Button::create(getString(o, "normal"), getString(o, "pressed"), getString(o, "disabled"), resType(o));
  b->setTitleText(getString(o, "title"));
  b->setTitleFontName(getString(o, "titleFont"));
  b->setTitleFontSize(static_cast<float>(getNumber(o, "titleSize", 20)));
  b->setTitleColor(getColor(o, "titleColor", Color3B::white()));
  b->setPressedActionEnabled(getBool(o, "pressedAction", true));
  b->setZoomScale(static_cast<float>(getNumber(o, "zoomScale", 0.1)));
  return b;
}

NodePtr makeText(const Json& o) {
  auto t = ui::Text::create(getString(o, "text"), getString(o, "font"), static_cast<float>(getNumber(o, "fontSize", 20)));
  const std::string align = getString(o, "hAlign", "left");
  // A missing or unknown word falls back to left, and below to top, without a log line.
  t->setTextHorizontalAlignment(align == "center" ? TextHAlignment::Center
                                : align == "right" ? TextHAlignment::Right
                                                   : TextHAlignment::Left);
  const std::string valign = getString(o, "vAlign", "top");
  t->setTextVerticalAlignment(valign == "center" ? TextVAlignment::Center
                              : valign == "bottom" ? TextVAlignment::Bottom
                                                   : TextVAlignment::Top);
  // A width wraps the lines; a height of 0 leaves the box as high as its lines.
  if (o.HasMember("areaSize")) t->setTextAreaSize(getSize(o, "areaSize", {}));
  return t;
}

void setupLayout(ui::Layout& l, const Json& o) {
  // Without the key no colour is set at all, whereas the opacity below is set in either case.
  if (o.HasMember("backgroundColor")) l.setBackGroundColor(getColor(o, "backgroundColor", Color3B::white()));
  // Clamped before the narrowing cast: 300 becomes 255, where the bare cast would wrap it to 44.
  l.setBackGroundColorOpacity(static_cast<std::uint8_t>(std::clamp(getInt(o, "backgroundOpacity", 255), 0, 255)));
  l.setBackGroundImage(getString(o, "backgroundImage"));
  l.setClippingEnabled(getBool(o, "clipping", l.isClippingEnabled()));
}

// Shared by ScrollView and ListView; an unknown word means vertical. LoadingBar reads the same key
// with its own words.
ui::ScrollView::Direction direction(const Json& o) {
  const std::string d = getString(o, "direction", "vertical");
  if (d == "horizontal") return ui::ScrollView::Direction::Horizontal;
  if (d == "both") return ui::ScrollView::Direction::Both;
  if (d == "none") return ui::ScrollView::Direction::None;
  return ui::ScrollView::Direction::Vertical;
}

using Factory = std::function<NodePtr(const Json&)>;

// Maps the exact, case-sensitive "type" word to the function that builds the node. An entry reads
// only the keys special to its type and leaves position, scale, colour and the like to
// applyCommon. The table is built on the first call and shared after that.
const std::map<std::string, Factory>& factories() {
  static const std::map<std::string, Factory> table = {
      {"Node", [](const Json&) { return Node::create(); }},
      {"Layer", [](const Json&) { return NodePtr(Layer::create()); }},
      {"Sprite", [](const Json& o) { return makeSprite(o, false); }},
      {"Scale9Sprite", [](const Json& o) { return makeSprite(o, true); }},
      {"Button", makeButton},
      {"Text", makeText},
      {"TextBMFont", [](const Json& o) { return NodePtr(ui::TextBMFont::create(getString(o, "text"), getString(o, "font"))); }},
      {"TextAtlas",
       [](const Json& o) {
         return NodePtr(ui::TextAtlas::create(getString(o, "text"), getString(o, "charMap"), getInt(o, "itemWidth", 0),
                                              getInt(o, "itemHeight", 0), getString(o, "startChar", "0")));
       }},
      {"ImageView",
       [](const Json& o) {
         auto v = ui::ImageView::create();
         v->setScale9Enabled(getBool(o, "scale9", false));
         v->setCapInsets(getRect(o, "capInsets", {}));
         v->loadTexture(getString(o, "image"), resType(o));
         return NodePtr(v);
       }},
      {"CheckBox",
       [](const Json& o) {
         auto c = ui::CheckBox::create(getString(o, "background"), getString(o, "cross"), resType(o));
         c->setSelected(getBool(o, "selected", false));
         return NodePtr(c);
       }},
      {"Slider",
       [](const Json& o) {
         auto s = ui::Slider::create(getString(o, "bar"), getString(o, "ball"));
         s->loadProgressBarTexture(getString(o, "progressBar"));
         s->setPercent(getInt(o, "percent", 0));
         return NodePtr(s);
       }},
      {"LoadingBar",
       [](const Json& o) {
         auto b = ui::LoadingBar::create(getString(o, "image"), static_cast<float>(getNumber(o, "percent", 0)));
         if (getString(o, "direction") == "right") b->setDirection(ui::LoadingBar::Direction::Right);
         return NodePtr(b);
       }},
      {"Layout",
       [](const Json& o) {
         auto l = ui::Layout::create();
         setupLayout(*l, o);
         return NodePtr(l);
       }},
      {"ScrollView",
       [](const Json& o) {
         auto s = ui::ScrollView::create();
         s->setDirection(direction(o));
         s->setBounceEnabled(getBool(o, "bounce", false));
         return NodePtr(s);
       }},
      {"ListView",
       [](const Json& o) {
         auto l = ui::ListView::create();
         l->setDirection(direction(o));
         l->setItemsMargin(static_cast<float>(getNumber(o, "margin", 0)));
         return NodePtr(l);
       }},
      {"PageView", [](const Json&) { return NodePtr(ui::PageView::create()); }},
      {"EditBox",
       [](const Json& o) {
         // applyCommon reads the same "size" key again after this.
         auto e = ui::EditBox::create(getSize(o, "size", {}), getString(o, "background"));
         e->setPlaceHolder(getString(o, "placeholder"));
         e->setMaxLength(getInt(o, "maxLength", 0));
         e->setText(getString(o, "text"));
         return NodePtr(e);
       }},
      {"ParticleSystem",
       [](const Json& o) {
         auto p = ParticleSystem::create(getString(o, "file"));
         // build uses the result without a null check, so a failed load gives a plain node, which
         // still takes the name, position and children of the object.
         return p ? NodePtr(p) : Node::create();
       }},
      {"Skeleton",
       [](const Json& o) {
         auto s = SkeletonAnimation::create(getString(o, "json"), getString(o, "atlas"),
                                            static_cast<float>(getNumber(o, "skeletonScale", 1)));
         // A plain node stands in for the same reason as with ParticleSystem.
         if (!s) return Node::create();
         const std::string anim = getString(o, "animation");
         if (!anim.empty()) s->setAnimation(0, anim, getBool(o, "loop", true));
         return NodePtr(s);
       }},
  };
  return table;
}

// The default for a missing key is the node's present value, so what the factory or an included
// file has set stays. If an included root has z 5 and the including object gives no "z", it
// remains 5; with "z": 2 it becomes 2.
void applyCommon(Node& n, const Json& o) {
  n.setName(getString(o, "name", n.getName()));
  n.setTag(getInt(o, "tag", n.getTag()));
  n.setPosition(getVec2(o, "position", n.getPosition()));
  n.setAnchorPoint(getVec2(o, "anchor", n.getAnchorPoint()));
  if (o.HasMember("size")) {
    n.setContentSize(getSize(o, "size", n.getContentSize()));
    // Only an object with its own "size" turns this off; without the key the widget keeps the
    // setting it came with.
    if (auto* w = dynamic_cast<ui::Widget*>(&n)) w->ignoreContentAdaptWithSize(false);
  }
  const Vec2 scale = getVec2(o, "scale", {n.getScaleX(), n.getScaleY()});
  n.setScale(scale.x, scale.y);
  n.setRotation(static_cast<float>(getNumber(o, "rotation", n.getRotation())));
  n.setVisible(getBool(o, "visible", n.isVisible()));
  // Without the clamp an opacity of 256 would wrap to 0 and make the node invisible.
  n.setOpacity(static_cast<std::uint8_t>(std::clamp(getInt(o, "opacity", n.getOpacity()), 0, 255)));
  n.setColor(getColor(o, "color", n.getColor()));
  n.setLocalZOrder(getInt(o, "z", n.getLocalZOrder()));
  n.setFlippedX(getBool(o, "flipX", n.isFlippedX()));
  n.setFlippedY(getBool(o, "flipY", n.isFlippedY()));
  // These keys have an effect on widgets only; on other nodes they are ignored.
  if (auto* w = dynamic_cast<ui::Widget*>(&n)) {
    if (o.HasMember("touchEnabled")) w->setTouchEnabled(getBool(o, "touchEnabled", w->isTouchEnabled()));
    if (o.HasMember("enabled")) w->setEnabled(getBool(o, "enabled", true));
  }
}

// Number of file includes now open. The depth argument of build cannot limit them, since it starts
// again at 0 for each file, and a file that includes itself would recurse without end.
int& includeDepth() {
  static int depth = 0;
  return depth;
}

}  // namespace

// Checks the name first, then swaps its extension: "ui/Shop.csb", "ui/Shop.json" and "ui/Shop" all
// give "layouts/ui/Shop.json". An empty result means refusal, and createNode tests for it.
std::string LayoutLoader::resolve(const std::string& name) {
  // A leading slash would make the path absolute, a backslash is a separator on Windows, and a NUL
  // would end the path early once it is used as a C string.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return {};
  }
  // No component may climb out of the layouts folder.
  std::size_t start = 0;
  // Takes the parts between slashes one by one: "a/../b" gives "a", then "..", and is refused. The
  // test is <= because a name that ends in a slash leaves start at size(), where substr still
  // returns an empty part.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == ".." || part == ".") return {};
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string base = name;
  for (const char* ext : {".csb", ".json"}) {
    const std::string e = ext;
    // At most one extension is removed, so "Shop.json.csb" gives "layouts/Shop.json.json". The
    // size test keeps a name that is nothing but an extension from becoming empty.
    if (base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0) {
      base.resize(base.size() - e.size());
      break;
    }
  }
  return "layouts/" + base + ".json";
}

NodePtr LayoutLoader::createNode(const std::string& name) {
  const std::string file = resolve(name);
  if (file.empty()) {
    SV_LOGE("LayoutLoader: layout name '%s' refused", name.c_str());
    return nullptr;
  }
  std::string text;
  if (const FileRead read = FileUtils::getInstance()->readFile(file, text, FileUtils::kMaxTextAssetSize); !read) {
    SV_LOGE("LayoutLoader: layout '%s' (%s): %s", name.c_str(), file.c_str(), read.reason.c_str());
    return nullptr;
  }
  // The resolved path, not the name asked for, identifies the layout in later log lines.
  return createNodeFromText(text, file);
}

NodePtr LayoutLoader::createNodeFromText(const std::string& text, const std::string& what) {
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "layout " + what)) return nullptr;
  auto root = doc.FindMember("root");
  if (root == doc.MemberEnd() || !root->value.IsObject()) {
    SV_LOGE("LayoutLoader: layout %s has no \"root\" object", what.c_str());
    return nullptr;
  }
  // The objects build walks through live inside doc, so the tree must be finished before doc goes
  // out of scope.
  return build(root->value, what, 0);
}

NodePtr LayoutLoader::build(const Json& o, const std::string& what, int depth) {
  // The root is at depth 0, so 65 levels pass and the next one is refused. This bounds the
  // recursion within one file.
  if (depth > kMaxDepth) {
    SV_LOGE("LayoutLoader: layout %s nests deeper than %d", what.c_str(), kMaxDepth);
    return nullptr;
  }
  NodePtr node;
  const std::string include = getString(o, "file");
  const std::string type = getString(o, "type", "Node");
  // "file" means an include only for a plain or missing type, because ParticleSystem uses the same
  // key for its own file.
  if (!include.empty() && type == "Node") {
    // A nested layout file, as its own subtree.
    if (includeDepth() >= 8) {
      SV_LOGE("LayoutLoader: layout %s includes too deeply ('%s')", what.c_str(), include.c_str());
      return nullptr;
    }
    ++includeDepth();
    node = createNode(include);
    // Restored before the null check, so a failed include does not use up depth for later loads.
    --includeDepth();
    if (!node) return nullptr;
  } else {
    auto it = factories().find(type);
    if (it == factories().end()) {
      // Loading goes on: the plain node still gets its properties and children.
      SV_LOGW("LayoutLoader: layout %s: unknown type '%s' built as a plain node", what.c_str(), type.c_str());
      node = Node::create();
    } else {
      node = it->second(o);
    }
  }
  // For an include this runs over the values its own root has already set, and children listed
  // here come after those from the file.
  applyCommon(*node, o);
  if (auto* list = dynamic_cast<ui::ListView*>(node.get())) list->doLayout();
  auto kids = o.FindMember("children");
  if (kids != o.MemberEnd() && kids->value.IsArray()) {
    for (const auto& c : kids->value.GetArray()) {
      // An entry that is not an object is skipped, while a child that fails to build drops the
      // whole tree.
      if (!c.IsObject()) continue;
      NodePtr child = build(c, what, depth + 1);
      if (!child) return nullptr;
      // Lists and pages take children through their own calls, which are not given the child's z
      // order.
      if (auto* list = dynamic_cast<ui::ListView*>(node.get())) {
        list->pushBackCustomItem(child);
      } else if (auto* pages = dynamic_cast<ui::PageView*>(node.get())) {
        pages->addPage(child);
      } else {
        // The child's z is already final, as its own build ran applyCommon before returning.
        node->addChild(child, child->getLocalZOrder());
      }
    }
  }
  if (auto* scroll = dynamic_cast<ui::ScrollView*>(node.get())) {
    // Set after the children, so the given size replaces whatever adding them left.
    if (o.HasMember("innerSize")) scroll->setInnerContainerSize(getSize(o, "innerSize", {}));
  }
  return node;
}
