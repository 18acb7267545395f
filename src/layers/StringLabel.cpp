/*
 * Makes bitmap-font labels. The shorter factories find their text and go through
 * createWithBMFont(), so a font that cannot be used gives null from them too, and callers have to
 * check.
 */
#include "layers/StringLabel.h"

#include "config/LanguageCfg.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"

std::shared_ptr<StringLabel> StringLabel::createWithBMFont(const std::string& fntFile, const std::string& text,
                                                           TextHAlignment align, float maxLineWidth,
                                                           const Vec2& /*imageOffset*/) {
  auto label = std::make_shared<StringLabel>();
  // An empty font name is refused here, before the label tries to load it.
  if (fntFile.empty() || !label->initWithBMFont(fntFile, text, align)) {
    SV_LOGW("StringLabel: font '%s' cannot be used", fntFile.c_str());
    return nullptr;
  }
  label->setMaxLineWidth(maxLineWidth);
  return label;
}

std::shared_ptr<StringLabel> StringLabel::create(const std::string& text, const std::string& fntFile) {
  return createWithBMFont(fntFile, text);
}

std::shared_ptr<StringLabel> StringLabel::createWithLanguageID(int languageID, const std::string& fntFile) {
  return createWithBMFont(fntFile, LanguageCfg::GetInstance()->getLanguageStringForID(languageID));
}

// Label receives just the formatted text; n itself is not kept.
void StringLabel::setNumber(long n) { setString(DataMgr::formatNum(n)); }
