/*
 * Tests the Xerces input source that reads a document file. A parse over a 1.5 GiB file must stop
 * early. No read may pass the file's size at open. A failed open or read must keep its errno for
 * GetError.
 */
#include "qorXMLFileInputSource.h"
#include "qorIOTestHelpers.h"
#include "qorTestSandbox.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
class qorXMLFileInputSourceTest : public ::testing::Test
{
protected:
  // The XML library must be set up before any Xerces parser or stream is made.
  void SetUp() override { ASSERT_TRUE(qorXMLStorage::InitializeXMLLibrary()); }

  /** What the source's stream gives, read in small pieces to its end. */
  static std::string Drain(const qorXMLFileInputSource &source)
  {
    std::unique_ptr<xercesc::BinInputStream> stream(source.makeStream());
    std::string content;
    XMLByte buffer[8];
    // The 8-byte buffer forces many readBytes calls. The loop ends when one returns 0, and curPos
    // must then equal the total returned.
    while (const XMLSize_t n = stream->readBytes(buffer, sizeof(buffer)))
    {
      content.append(reinterpret_cast<const char *>(buffer), n);
    }
    EXPECT_EQ(stream->curPos(), content.size());
    return content;
  }

  qorTestSandbox m_Sandbox;
};
} // namespace

TEST_F(qorXMLFileInputSourceTest, TheParserStopsAtTheFirstFaultHavingReadOnlyTheStart)
{
  const fs::path document = m_Sandbox.Root() / "zeros.xdl";
  qorWriteZeroPaddedDocument(
    document, "<?xml version=\"1.0\"?>\n<XDL Version=\"2.2\">\n", 1536ll << 20);
  const qorXMLFileInputSource source(document.c_str());
  ASSERT_EQ(source.GetError(), 0);
  xercesc::XercesDOMParser parser;
  parser.parse(source);
  EXPECT_GT(parser.getErrorCount(), 0u);
  EXPECT_EQ(source.GetError(), 0);
  // Under 4 MiB of the 1.5 GiB were read, so bytes are read on demand and the parser's first fault
  // ends the reading.
  EXPECT_LT(source.GetBytesRead(), XMLFilePos{ 4 } << 20);
}

TEST_F(qorXMLFileInputSourceTest, ReadsNoFurtherThanTheSizeAtTheOpen)
{
  const fs::path document = m_Sandbox.Root() / "growing.xdl";
  std::ofstream(document, std::ios::binary) << "<XDL Version=\"2.2\"/>";
  const qorXMLFileInputSource source(document.c_str());
  // This text is appended after the open, and the drained content stops at the 20 bytes there were
  // then.
  std::ofstream(document, std::ios::binary | std::ios::app) << "\n<!-- written later -->";
  EXPECT_EQ(Drain(source), "<XDL Version=\"2.2\"/>");
  EXPECT_EQ(source.GetBytesRead(), 20u);
  EXPECT_EQ(source.GetError(), 0);
}

TEST_F(qorXMLFileInputSourceTest, AFailedOpenOrReadIsKeptWithItsReason)
{
  const struct
  {
    fs::path Path;
    bool Opens;
    int Error;
  } cases[] = {
    { m_Sandbox.Root() / "missing.xdl", false, ENOENT },
    // A folder opens, but reading it fails.
    { m_Sandbox.Root(), true, EISDIR },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Path);
    // A missing file fails at the open with ENOENT and gives no stream. A folder opens without
    // error, and its first read records EISDIR.
    const qorXMLFileInputSource source(c.Path.c_str());
    EXPECT_EQ(source.GetError(), c.Opens ? 0 : c.Error);
    if (c.Opens)
    {
      EXPECT_EQ(Drain(source), "");
      EXPECT_EQ(source.GetError(), c.Error);
    }
    else
    {
      EXPECT_EQ(source.makeStream(), nullptr);
    }
    EXPECT_EQ(source.GetBytesRead(), 0u);
  }
}
