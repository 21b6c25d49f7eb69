// SPDX-License-Identifier: MIT
#include "game/state/look_file.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "game/state/game_data.h"

namespace {

// Turns a look into JSON text and back, and copies its choices to and from the game state. The
// table kLookChoices drives both formats and both copies, so a new row there also becomes a
// required entry of the file. Reading is strict: the first broken rule ends it with a reason, so a
// look that parseLook returns is complete and in range. lookOf and applyLook carry only the
// choices; the face flag and the painted parts pass through neither.
constexpr const char* kFormat = "encore-look";
// parseLook accepts this exact number only, so raising it makes files written before the change
// unreadable unless the reader learns the older number too.
constexpr int kVersion = 1;
// A look file is a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxLookBytes = 16 * 1024;

// Compares the text of the names, not their addresses. The result points into kLookChoices, so the
// caller does not own it; null means that no row has this name.
const LookChoice* choiceNamed(std::string_view key) {
  for (const LookChoice& choice : kLookChoices) {
    if (key == choice.key) return &choice;
  }
  return nullptr;
}

// Lets each failed check leave parseLook in one statement, with the reason set and an empty
// result.
std::optional<LookRecord> broken(std::string& why, std::string reason) {
  why = std::move(reason);
  return std::nullopt;
}

}  // namespace

// The ranges are those of the lists that set them; the item counts live with the steps.
const std::vector<LookChoice> kLookChoices = {
    {"MeiMao1", &MivoData::getMeiMao1, &MivoData::setMeiMao1, 1, 4},
    {"MeiMao2", &MivoData::getMeiMao2, &MivoData::setMeiMao2, 1, 4},
    {"MeiMao3", &MivoData::getMeiMao3, &MivoData::setMeiMao3, 1, 4},
    {"YanJing", &MivoData::getYanJing, &MivoData::setYanJing, 1, 12},
    {"YanYing", &MivoData::getYanYing, &MivoData::setYanYing, 1, 12},
    {"YanXian", &MivoData::getYanXian, &MivoData::setYanXian, 1, 12},
    {"JieMao1", &MivoData::getJieMao1, &MivoData::setJieMao1, 1, 4},
    {"JieMao2", &MivoData::getJieMao2, &MivoData::setJieMao2, 1, 4},
    {"JieMao3", &MivoData::getJieMao3, &MivoData::setJieMao3, 1, 4},
    {"SaiHong", &MivoData::getSaiHong, &MivoData::setSaiHong, 1, 12},
    {"KouHong", &MivoData::getKouHong, &MivoData::setKouHong, 1, 8},
    {"XieZi", &MivoData::getXieZi, &MivoData::setXieZi, 1, 10},
    {"TouShi", &MivoData::getTouShi, &MivoData::setTouShi, 0, 10},
    {"ErHuan", &MivoData::getErHuan, &MivoData::setErHuan, 0, 8},
    {"XiangLian", &MivoData::getXiangLian, &MivoData::setXiangLian, 0, 8},
    {"LianYiQun", &MivoData::getLianYiQun, &MivoData::setLianYiQun, 0, 8},
    {"TouFa", &MivoData::getTouFa, &MivoData::setTouFa, 1, 10},
    {"ShangYi", &MivoData::getShangYi, &MivoData::setShangYi, 0, 10},
    {"XiaYi", &MivoData::getXiaYi, &MivoData::setXiaYi, 0, 10},
    {"QinBing", &MivoData::getQinBing, &MivoData::setQinBing, 1, 8},
    {"QinTou", &MivoData::getQinTou, &MivoData::setQinTou, 1, 8},
    {"QinTi", &MivoData::getQinTi, &MivoData::setQinTi, 1, 8},
    {"QinBeiDai", &MivoData::getQinBeiDai, &MivoData::setQinBeiDai, 1, 8},
    {"HuaTongTou", &MivoData::getHuaTongTou, &MivoData::setHuaTongTou, 1, 8},
    {"HuaTongBa", &MivoData::getHuaTongBa, &MivoData::setHuaTongBa, 1, 8},
    {"HuaTongWei", &MivoData::getHuaTongWei, &MivoData::setHuaTongWei, 1, 8},
};

// The reader accepts a painted part only if it is listed here; the order plays no role in that
// check.
const std::vector<std::string> kLookPaintParts = {"meimao", "yanxian", "yanying",
                                                  "jiemao", "saihong", "kouhong"};

// Nothing is validated here: values and painted parts are written as they stand, and the rules are
// enforced when the text is read.
std::string serializeLook(const LookRecord& look) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
  out.StartObject();
  out.Key("format");
  out.String(kFormat);
  out.Key("version");
  out.Int(kVersion);
  out.Key("choices");
  out.StartObject();
  for (const LookChoice& choice : kLookChoices) {
    auto found = look.choices.find(choice.key);
    out.Key(choice.key);
    // The reader refuses a file that lacks a choice, so one missing from the record is written
    // with its lowest value: 1 for "TouFa", 0 for "TouShi".
    out.Int(found != look.choices.end() ? found->second : choice.low);
  }
  out.EndObject();
  out.Key("face");
  out.Bool(look.face);
  out.Key("paint");
  out.StartArray();
  for (const std::string& part : look.paint) out.String(part.c_str());
  out.EndArray();
  out.EndObject();
  // The closing newline does no harm on reading, since JSON allows white space after the root
  // value.
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// `why` is written only on failure; after a success it still holds whatever the caller had in it.
std::optional<LookRecord> parseLook(std::string_view text, std::string& why) {
  // Checked before parsing, so an oversized text costs no parsing work. The limit itself is
  // allowed: 16384 bytes pass, 16385 do not.
  if (text.size() > kMaxLookBytes) return broken(why, "larger than a look file can be");
  rapidjson::Document document;
  // Iterative: deeply nested brackets must not exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (document.HasParseError()) return broken(why, "not JSON");
  // GetObject() below requires an object, so a root such as `[]` or `5` has to be turned away
  // first.
  if (!document.IsObject()) return broken(why, "not a JSON object");
  LookRecord look;
  // RapidJSON keeps repeated members instead of merging them. Each flag closes its branch after
  // the first use, so a second "face" falls through to the final else and is refused.
  bool sawFormat = false, sawVersion = false, sawChoices = false, sawFace = false, sawPaint = false;
  // Through a const view: its iterators compare without clang's C++20 ambiguity warning.
  const rapidjson::Value& root = document;
  for (const auto& member : root.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    const rapidjson::Value& value = member.value;
    if (name == "format" && !sawFormat) {
      sawFormat = true;
      if (!value.IsString() || std::string_view(value.GetString()) != kFormat) {
        return broken(why, "not an encore look");
      }
    } else if (name == "version" && !sawVersion) {
      sawVersion = true;
      // IsInt() has to come first, because GetInt() requires an integer. A version written as 1.0
      // is parsed as a double and is refused.
      if (!value.IsInt() || value.GetInt() != kVersion) return broken(why, "of another version");
    } else if (name == "choices" && !sawChoices) {
      sawChoices = true;
      if (!value.IsObject()) return broken(why, "\"choices\" is not an object");
      for (const auto& entry : value.GetObject()) {
        const std::string key(entry.name.GetString(), entry.name.GetStringLength());
        const LookChoice* choice = choiceNamed(key);
        if (!choice) return broken(why, "an unknown choice");
        // Without this check a repeated entry would silently replace the earlier value, and the
        // count at the end could not reveal it.
        if (look.choices.count(key)) return broken(why, "choice " + key + " twice");
        // Both limits are inclusive: 0 is accepted for "TouShi" (0 to 10) but refused for "TouFa"
        // (1 to 10).
        if (!entry.value.IsInt() || entry.value.GetInt() < choice->low ||
            entry.value.GetInt() > choice->high) {
          return broken(why, "choice " + key + " out of range");
        }
        look.choices[key] = entry.value.GetInt();
      }
    } else if (name == "face" && !sawFace) {
      sawFace = true;
      if (!value.IsBool()) return broken(why, "\"face\" is not true or false");
      look.face = value.GetBool();
    } else if (name == "paint" && !sawPaint) {
      sawPaint = true;
      if (!value.IsArray()) return broken(why, "\"paint\" is not a list");
      for (const auto& part : value.GetArray()) {
        if (!part.IsString()) return broken(why, "a painted part that is not a name");
        const std::string named(part.GetString(), part.GetStringLength());
        if (std::find(kLookPaintParts.begin(), kLookPaintParts.end(), named) ==
            kLookPaintParts.end()) {
          return broken(why, "an unknown painted part");
        }
        // Keeps each part at most once, while the list retains the order of the file.
        if (std::find(look.paint.begin(), look.paint.end(), named) != look.paint.end()) {
          return broken(why, "painted part " + named + " twice");
        }
        look.paint.push_back(named);
      }
    } else {
      return broken(why, "an unknown or repeated member");
    }
  }
  // The members may come in any order, so their presence can be judged only after the loop.
  if (!sawFormat || !sawVersion || !sawChoices || !sawFace || !sawPaint) {
    return broken(why, "a member missing");
  }
  // Unknown and repeated keys have already been refused, so equal counts mean that every choice is
  // there. With 26 rows, 25 entries can only mean that one is missing.
  if (look.choices.size() != kLookChoices.size()) return broken(why, "a choice missing");
  // The dress-up rules never let a dress be worn with a top or a bottom, nor neither.
  const bool dress = look.choices["LianYiQun"] >= 1;
  const bool top = look.choices["ShangYi"] >= 1;
  const bool bottom = look.choices["XiaYi"] >= 1;
  // Dress 3, top 0, bottom 0 passes, and so does dress 0, top 2, bottom 5. Dress 3 with top 2
  // fails, as does dress 0 with top 2 and bottom 0.
  if (dress ? (top || bottom) : !(top && bottom)) {
    return broken(why, "a dress worn with a top or a bottom, or half an outfit");
  }
  return look;
}

// Fills in the choices only: `face` stays false and `paint` empty until the caller sets them.
LookRecord lookOf(const MivoData& data) {
  LookRecord look;
  for (const LookChoice& choice : kLookChoices) look.choices[choice.key] = (data.*choice.get)();
  return look;
}

// Values are passed on without a range check. A choice the record lacks leaves the game state's
// value as it is.
void applyLook(const LookRecord& look, MivoData& data) {
  for (const LookChoice& choice : kLookChoices) {
    auto found = look.choices.find(choice.key);
    if (found != look.choices.end()) (data.*choice.set)(found->second);
  }
}
