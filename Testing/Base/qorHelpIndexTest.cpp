#include "qorHelpIndex.h"
#include "qorTestLogic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/** Writes the help page where the index reads it; the logic records the pages opened. */
class qorHelpIndexTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Page = qorHelpIndex(Logic).GetHelpFile();
    ASSERT_FALSE(fs::exists(Page)) << "a help page is in the way: " << Page;
    fs::create_directories(Page.parent_path());
  }
  void TearDown() override
  {
    // Other suites may keep their pages in the same folder meanwhile.
    std::error_code ignored;
    fs::remove_all(Page, ignored);
    fs::remove(Page.parent_path(), ignored);
  }

  void WritePage(const std::string &text)
  {
    std::ofstream(Page, std::ios::binary) << text;
  }

  qorTestLogic Logic;
  fs::path Page;
};
} // namespace

TEST_F(qorHelpIndexTest, PageLivesInTheHelpFolderOfTheApplication)
{
  EXPECT_EQ(Page.parent_path().filename(), "Help");
  EXPECT_EQ(Page.filename().string().substr(Page.filename().string().size() - 10), "_help.html");
  EXPECT_EQ(std::string(qorHelpIndex(Logic).GetHelpURL()), "file://" + Page.string());
}

TEST_F(qorHelpIndexTest, OnlyTheExactAnchorFormDeclaresAnEntry)
{
  WritePage("<html><body>\n"
            "<a class=\"Label\" name=\"qorOpImporterVTK\">VTK</a>\n"
            // Two on one line, one of them repeated further down.
            "<p><a class=\"Label\" name=\"qorOpCopy\"></a> and <a class=\"Label\" name=\"qorOpCut\"></a>\n"
            "<a class=\"Label\" name=\"qorOpCopy\">again</a>\n"
            // Other spacing, other attribute order, other class: not entries.
            "<a  class=\"Label\" name=\"Spaced\"></a>\n"
            "<a name=\"Reversed\" class=\"Label\"></a>\n"
            "<a class=\"label\" name=\"LowerClass\"></a>\n"
            // An opening without its closing quote on the line ends that line's scan.
            "<a class=\"Label\" name=\"Unclosed\n"
            "</body></html>");
  const qorHelpIndex index(Logic);
  const struct
  {
    const char *Name;
    bool Entry;
  } cases[] = { { "qorOpImporterVTK", true }, { "qorOpCopy", true },     { "qorOpCut", true },
                { "qoropcopy", false },       { "qorOpCop", false },     { "Spaced", false },
                { "Reversed", false },        { "LowerClass", false },   { "Unclosed", false },
                { "", false },                { nullptr, false } };
  for (const auto &c : cases)
  {
    EXPECT_EQ(index.HasHelp(c.Name), c.Entry) << (c.Name ? c.Name : "null");
  }
}

TEST_F(qorHelpIndexTest, LinesOfAnyLengthAreReadWhole)
{
  // An entry behind more than a megabyte of text on one line, and one on the next line.
  WritePage(std::string(3 << 20, 'x') + "<a class=\"Label\" name=\"Far\"></a>\n" +
            "<a class=\"Label\" name=\"Next\"></a>");
  const qorHelpIndex index(Logic);
  EXPECT_TRUE(index.HasHelp("Far"));
  EXPECT_TRUE(index.HasHelp("Next"));
}

TEST_F(qorHelpIndexTest, OpensThePageAndItsEntriesThroughTheLogic)
{
  {
    const qorHelpIndex index(Logic);
    EXPECT_FALSE(index.ShowHelp());
    index.ShowHelpEntry("qorOpCopy");
    EXPECT_TRUE(Logic.Pages.empty());
  }
  WritePage("<a class=\"Label\" name=\"qorOpCopy\"></a>\n");
  const qorHelpIndex index(Logic);
  const std::string url = index.GetHelpURL();
  EXPECT_TRUE(index.ShowHelp());
  index.ShowHelpEntry("qorOpCopy");
  index.ShowHelpEntry("qorOpPaste");
  EXPECT_EQ(Logic.Pages, (std::vector<std::string>{ url, url + "#qorOpCopy" }));
}

TEST_F(qorHelpIndexTest, AFolderInThePlaceOfThePageIsNoPage)
{
  fs::create_directory(Page);
  const qorHelpIndex index(Logic);
  EXPECT_FALSE(index.ShowHelp());
  EXPECT_FALSE(index.HasHelp("anything"));
}
