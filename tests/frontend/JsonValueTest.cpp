#include "frontend/JsonValue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {
using json = nlohmann::ordered_json;

// The document that `info --json` printed by nlohmann's writer, which programs read today: the
// layer's writer must give it byte for byte, indented and compact.
TEST(JsonValueTest, WritesWhatNlohmannWrites) {
    const std::string strAwkward = "q\" b\\ \b\f\n\r\t \x01\x1f \x7f Caf\xc3\xa9";
    const CJsonValue mine =
        CJsonValue::Array()
            .Add(CJsonValue::Object()
                     .Set("file", strAwkward)
                     .Set("id", 0x5A)
                     .Set("value", -2147483647LL - 1)
                     .Set("converts", false)
                     .Set("assigned", true)
                     .Set("extension", CJsonValue())
                     .Set("params", CJsonValue::Array())
                     .Set("links", CJsonValue::Array().Add(CJsonValue::Object()))
                     .Set("nested", CJsonValue::Array().Add(CJsonValue::Array().Add(1).Add("x"))))
            .Add(CJsonValue::Object().Set("error", "cannot be opened"));
    json theirs = json::array();
    theirs.push_back({{"file", strAwkward},
                      {"id", 0x5A},
                      {"value", -2147483647LL - 1},
                      {"converts", false},
                      {"assigned", true},
                      {"extension", nullptr},
                      {"params", json::array()},
                      {"links", json::array({json::object()})},
                      {"nested", json::array({json::array({1, "x"})})}});
    theirs.push_back({{"error", "cannot be opened"}});
    for (const int nIndent : {2, -1}) {
        EXPECT_EQ(mine.Dump(nIndent), theirs.dump(nIndent)) << "indent " << nIndent;
    }
    EXPECT_EQ(CJsonValue::Object().Dump(2), json::object().dump(2));
}

// A document written an item at a time, each at its level, is the whole document's text.
TEST(JsonValueTest, ItemsAtTheirLevelMakeTheDocument) {
    const CJsonValue first = CJsonValue::Object().Set(
        "links", CJsonValue::Array().Add(CJsonValue::Object().Set("a", 1)));
    const CJsonValue second = CJsonValue::Array().Add("x");
    EXPECT_EQ(CJsonValue::Array().Add(first).Add(second).Dump(2),
              "[\n  " + first.Dump(2, 1) + ",\n  " + second.Dump(2, 1) + "\n]");
}
} // namespace
