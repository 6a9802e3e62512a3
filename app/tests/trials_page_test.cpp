// The trials' report page from hand-made records: the charts' data, the failed runs with their
// replay commands and pictures, text that cannot break out of the page, and nothing the page
// would load from elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "trials/trials_page.h"
#include "trials/trials_page_assets.h"

namespace {

using kova_app::FailurePictures;
using kova_app::TrialRun;
using ::testing::HasSubstr;
using ::testing::Not;

// The search goes on one character after each match, so overlapping matches count too: "aa" is in
// "aaa" twice.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The seed follows from the index, so run 1 must appear on the page with seed 101. Passing
// kNoFigure as the grasp stands for a run that measured none.
TrialRun Played(const std::string& interaction, int index, bool passed, double grasp = 0.2) {
  TrialRun r;
  r.interaction = interaction;
  r.index = index;
  r.seed = 100 + uint64_t(index);
  r.passed = passed;
  r.figures.graspSeconds = grasp;
  return r;
}

// A throw released at (0, 1, 0) whose reference point is 1 m ahead along z.
TrialRun Throw(int index, bool passed, glm::vec3 landed) {
  TrialRun r = Played("throw", index, passed);
  kova_app::ThrowFigures t;
  t.start.position = {0.f, 1.f, 0.f};
  t.reference = glm::vec3(0.f, 1.f, 1.f);
  t.landed = landed;
  // The same for every throw, wherever it landed; the tests check the offsets in cm, which differ
  // by landing.
  t.referenceErrorPercent = 12.5;
  t.referenceDistance = 1.0;
  r.figures.thrown = t;
  return r;
}

class TrialPage : public ::testing::Test {
 protected:
  // Positions 0 to 3 hold the throws and 4 to 7 the lifts. The failed runs are at 1 and 6, the
  // latter being the lift of index 2; pictures name a run by this position, not by its index.
  TrialPage() {
    options.runs = 4;
    options.jitter = 1.0f;
    runs = {Throw(0, true, {0.f, 1.f, 1.f}), Throw(1, false, {0.1f, 1.f, 1.2f}),
            Throw(2, true, {0.f, 1.f, 0.9f}), Throw(3, true, {0.f, 1.f, 1.05f})};
    runs[1].why = "the cube 5 cm left the hand 169 ms after it opened";
    for (int i = 0; i < 4; ++i) runs.push_back(Played("lift", i, i != 2, kova_app::kNoFigure));
    runs[6].why = "a reason </script><b>that tries to end the page</b>";
  }

  // Summarizes anew on each call, so a test can change the members first. The throw comes first,
  // which the tests rely on when they read success[0]. Completeness is given apart from the count,
  // so Page(false) says incomplete although all eight runs are there.
  std::string Page(bool complete = true) {
    summaries = {kova_app::Summarize("throw", runs), kova_app::Summarize("lift", runs)};
    const kova_app::TrialReportInput input{options, summaries, runs, complete, 8, pictures};
    return kova_app::TrialReportPage(input);
  }

  // The charts' data block of a page.
  static nlohmann::json Data(const std::string& page) {
    std::smatch m;
    // The pattern allows no "<" inside the block, so data holding a raw one is not found and gives
    // null. The reason with "</script>" is therefore found only if the page escapes it, and
    // parsing turns it back.
    const std::regex block("<script type=\"application/json\" id=\"trial-data\">([^<]*)</script>");
    if (!std::regex_search(page, m, block)) return nullptr;
    return nlohmann::json::parse(m[1].str());
  }

  kova_app::TrialOptions options;
  std::vector<TrialRun> runs;
  std::vector<kova_app::TrialSummary> summaries;
  FailurePictures pictures;
};

TEST_F(TrialPage, ChartsHoldTheRatesWithTheirWilsonIntervalsTheGraspsLandingsAndReasons) {
  const nlohmann::json data = Data(Page());
  ASSERT_FALSE(data.is_null());
  ASSERT_EQ(data["success"].size(), 2u);
  const nlohmann::json& thrown = data["success"][0];
  EXPECT_EQ(thrown["interaction"], "throw");
  EXPECT_DOUBLE_EQ(thrown["rate"].get<double>(), 75.0);
  // 3 of 4: the 95 % Wilson interval is 30.06 .. 95.44 %.
  EXPECT_NEAR(thrown["low"].get<double>(), 30.06, 0.01);
  // With z = 1.96 the centre is (0.75 + 0.4802) / 1.9604 = 0.6275 and the half width 0.3269, hence
  // 0.3006 and 0.9544: not symmetric about the rate of 0.75.
  EXPECT_NEAR(thrown["high"].get<double>(), 95.44, 0.01);
  // Grasps measured only: the lift's runs measured none.
  EXPECT_EQ(data["grasp"].size(), 4u);
  // The failed throw came down 20 cm beyond its reference point and 10 cm to one side.
  ASSERT_EQ(data["landing"].size(), 4u);
  const nlohmann::json& off = data["landing"][1];
  EXPECT_NEAR(off["along_cm"].get<double>(), 20.0, 1e-3);
  // Only the size is checked, as either side may count as positive.
  EXPECT_NEAR(std::abs(off["across_cm"].get<double>()), 10.0, 1e-3);
  // The seed is text because a JavaScript number holds whole numbers exactly only up to 2^53,
  // while a seed has 64 bits.
  EXPECT_EQ(off["seed"], "101");
  // Landing at 0.9 m of 1 m is 10 cm short, which counts as negative.
  EXPECT_NEAR(data["landing"][2]["along_cm"].get<double>(), -10.0, 1e-3);
  // Reasons counted by kind, their measures as N.
  ASSERT_EQ(data["reasons"].size(), 2u);
  // The 169 becomes N so that runs differing only in the measure count together; the 5 of "cube 5
  // cm" stays, as it belongs to the item's name.
  EXPECT_EQ(data["reasons"][0]["reason"], "the cube 5 cm left the hand N ms after it opened");
  EXPECT_EQ(data["reasons"][0]["count"], 1);
}

TEST_F(TrialPage, ListsEachFailedRunWithItsSeedReplayAndPictureOrWhyThereIsNone) {
  pictures.pictures.push_back({1, {2.5, "the first unintended release"}, "abc", ""});
  pictures.pictures.push_back({6, {kova_app::kNever, "the end of the run"}, "", "no picture: x"});
  const std::string page = Page();
  EXPECT_THAT(page, HasSubstr("<b>run 1</b>, seed <code>101</code>"));
  // The replay is a trial of one run that starts at the failed run's own seed, not the batch's.
  EXPECT_THAT(page, HasSubstr("kova_app trials --only throw --profile person --seed 101 --runs 1 "
                              "--jitter 1</pre>"));
  EXPECT_THAT(page, HasSubstr("src=\"data:image/jpeg;base64,YWJj\""));
  EXPECT_THAT(page, HasSubstr("at the first unintended release, 2.50 s of scene time"));
  EXPECT_THAT(page, HasSubstr("no picture: x"));
  EXPECT_THAT(page, HasSubstr("the first 20 failed runs of each interaction are pictured"));
  EXPECT_EQ(Count(page, "<div class=\"run\">"), 2u);

  pictures = {};
  pictures.unavailable = "this build of kova_app leaves out the viewer, which draws them";
  EXPECT_THAT(Page(), HasSubstr("Pictures are not available: this build of kova_app leaves out"));
  EXPECT_THAT(Page(false), HasSubstr("Incomplete: 8 of 8 runs finished"));
}

TEST_F(TrialPage, TextOfTheRunsCannotEndAScriptOrAddMarkup) {
  const std::string page = Page();
  EXPECT_THAT(page, Not(HasSubstr("</script><b>")));
  EXPECT_THAT(page, HasSubstr("a reason &lt;/script&gt;&lt;b&gt;that tries"));
  // Each script ends where the page ends it; the reason reads back whole from the data.
  EXPECT_EQ(Count(page, "<script"), Count(page, "</script>"));
  // This reason has no number in it, so it comes back unchanged.
  EXPECT_EQ(Data(page)["reasons"][1]["reason"],
            "a reason </script><b>that tries to end the page</b>");
}

TEST_F(TrialPage, LoadsNothingFromOutsideThePage) {
  pictures.pictures.push_back({1, {2.5, "the grasp"}, "abc", ""});
  const std::string page = Page();
  // The page's markup, its scripts' text left out (the libraries hold markup of their own).
  std::string markup;
  for (size_t at = 0; at < page.size();) {
    const size_t open = page.find("<script", at);
    markup += page.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    const size_t close = page.find("</script>", open);
    // Without this stop, npos + 9 would wrap round to 8 and the loop would find the same script
    // again without end.
    ASSERT_NE(close, std::string::npos);
    // 9 is the length of "</script>".
    at = close + 9;
  }
  const std::regex source("\\b(src|href|action|poster)\\s*=\\s*\"([^\"]*)\"");
  size_t sources = 0;
  for (auto it = std::sregex_iterator(markup.begin(), markup.end(), source);
       it != std::sregex_iterator(); ++it) {
    ++sources;
    EXPECT_THAT((*it)[2].str(), ::testing::StartsWith("data:")) << (*it)[0];
  }
  // Exactly the one picture given above; without the count, a pattern that matched nothing would
  // pass too.
  EXPECT_EQ(sources, 1u);
  EXPECT_THAT(markup, Not(HasSubstr("<link")));
  EXPECT_THAT(markup, Not(HasSubstr("<iframe")));
  // A style sheet loads through url() and @import, which the attribute pattern does not see.
  EXPECT_THAT(std::string(kova_app::page_assets::kStyle), Not(HasSubstr("url(")));
  EXPECT_THAT(std::string(kova_app::page_assets::kStyle), Not(HasSubstr("@import")));
  // No pointer to a source map beside the page, and nothing that ends the inlined scripts.
  for (const std::string_view library :
       {kova_app::page_assets::kVega, kova_app::page_assets::kVegaLite,
        kova_app::page_assets::kVegaEmbed, kova_app::page_assets::kCharts}) {
    const std::string text(library);
    // An empty library would pass the checks for absent text below.
    EXPECT_GT(text.size(), 1000u);
    EXPECT_THAT(text, Not(HasSubstr("sourceMappingURL")));
    // HTML ends a script at this tag in upper or lower case, and "<!--" changes how the script's
    // end is found.
    EXPECT_FALSE(std::regex_search(text, std::regex("</script|<!--", std::regex::icase)));
  }
}

TEST(TrialPageText, Base64AndHtmlEscapes) {
  // One or two bytes left over give "==" or "=". The bytes ff fe split into 63, 63 and 56, hence
  // "//4=", and must be read as unsigned. The zero bytes need their explicit length, or the string
  // would end at the first.
  const struct {
    std::string bytes, base64;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe", "//4="},
               {std::string("\0\0\0", 3), "AAAA"}};
  for (const auto& c : cases) EXPECT_EQ(kova_app::Base64(c.bytes), c.base64) << c.base64;
  // The "&" of an escape must not be escaped again, or "<" would come out as "&amp;lt;".
  EXPECT_EQ(kova_app::HtmlEscaped("a<b>&\"c'd"), "a&lt;b&gt;&amp;&quot;c&#39;d");
}

}  // namespace
