// Writes the demonstration CT (a synthetic pelvis with both hips) as a DICOM series, and on
// request the variants the importer's tests and benchmarks read.

#include "qorDemoPelvisPhantom.h"
#include "qorDicomSeriesWriter.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

namespace
{
const char *const Usage =
  "usage: kavorMakeDemoCT [options] FOLDER\n"
  "Writes a synthetic CT of the pelvis and both hips as a DICOM series into FOLDER.\n"
  "  --small              128 x 128 samples, 48 slices 8 mm apart (for quick runs)\n"
  "  --size N             columns and rows (default 512), over a field of 400 mm\n"
  "  --slices N           number of slices (default 400)\n"
  "  --spacing MM         distance between slices (default 1)\n"
  "  --syntax NAME        explicit-little (default), implicit-little, explicit-big,\n"
  "                       jpeg-lossless, jpeg-baseline, jpeg-ls, rle, undecodable\n"
  "  --bits 8|12|16       stored bits (default 16); 8 is stored in bytes; stored values\n"
  "                       outside the range of the bits are clamped\n"
  "  --unsigned           unsigned samples\n"
  "  --slope S            rescale slope (default 1)\n"
  "  --intercept I        rescale intercept (default -1024)\n"
  "  --padding V          stored value V outside the scanned circle, as Pixel Padding Value\n"
  "  --multi-frame        every slice as a frame of one file\n"
  "  --time-frames N      N time frames, each slice written once per frame\n"
  "  --shuffle            file names out of slice order\n"
  "  --missing K          leave slice K out\n"
  "  --no-position        leave Image Position (Patient) out\n"
  "  --localizer          add a scout image of its own series\n"
  "  --non-dicom          add files that are no DICOM\n"
  "  --patient-name NAME  patient's name, DICOM style (default Demo^Pelvis)\n";

// Maps the names listed in Usage to writer syntaxes. An unknown name returns false and leaves
// syntax unchanged.
bool ParseSyntax(const std::string &name, qorDicomSeriesWriter::Syntax &syntax)
{
  using Syntax = qorDicomSeriesWriter::Syntax;
  static const std::map<std::string, Syntax> names = {
    { "explicit-little", Syntax::ExplicitLittle }, { "implicit-little", Syntax::ImplicitLittle },
    { "explicit-big", Syntax::ExplicitBig },       { "jpeg-lossless", Syntax::JpegLossless },
    { "jpeg-baseline", Syntax::JpegBaseline },     { "jpeg-ls", Syntax::JpegLS },
    { "rle", Syntax::Rle },                        { "undecodable", Syntax::Undecodable }
  };
  const auto found = names.find(name);
  if (found == names.end())
  {
    return false;
  }
  syntax = found->second;
  return true;
}
} // namespace

// Options apply in the order given, so a later one overrides an earlier one. For example, "--small
// --size 256" gives 256 columns but keeps 48 slices 8 mm apart. Exit codes: 0 for success or
// --help, 2 for a usage error, 1 when writing fails.
int main(int argc, char **argv)
{
  qorDicomSeriesWriter writer;
  qorDicomSeriesWriter::Settings &s = writer.GetSettings();
  int size = 512;
  bool localizer = false;
  bool nonDicom = false;
  std::string folder;
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its branch and ends in the usage error
    // below.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help")
    {
      std::cout << Usage;
      return 0;
    }
    if (arg == "--small")
    {
      size = 128;
      s.Slices = 48;
      s.SliceSpacing = 8.0;
    }
    else if (arg == "--size" && hasValue)
    {
      // atoi turns text that is not a number into 0, which the size check after the loop refuses.
      size = std::atoi(argv[++i]);
    }
    else if (arg == "--slices" && hasValue)
    {
      s.Slices = std::atoi(argv[++i]);
    }
    else if (arg == "--spacing" && hasValue)
    {
      s.SliceSpacing = std::atof(argv[++i]);
    }
    else if (arg == "--syntax" && hasValue)
    {
      if (!ParseSyntax(argv[++i], s.TransferSyntax))
      {
        std::cerr << "Unknown transfer syntax " << argv[i] << "\n" << Usage;
        return 2;
      }
    }
    else if (arg == "--bits" && hasValue)
    {
      s.BitsStored = std::atoi(argv[++i]);
      // Up to 8 stored bits are allocated in one byte, and anything more in two.
      s.BitsAllocated = s.BitsStored <= 8 ? 8 : 16;
    }
    else if (arg == "--unsigned")
    {
      s.Signed = false;
    }
    else if (arg == "--slope" && hasValue)
    {
      s.RescaleSlope = std::atof(argv[++i]);
    }
    else if (arg == "--intercept" && hasValue)
    {
      s.RescaleIntercept = std::atof(argv[++i]);
    }
    else if (arg == "--padding" && hasValue)
    {
      s.WritePadding = true;
      s.PaddingValue = std::atoi(argv[++i]);
    }
    else if (arg == "--multi-frame")
    {
      s.MultiFrame = true;
    }
    else if (arg == "--time-frames" && hasValue)
    {
      s.TimeFrames = std::atoi(argv[++i]);
    }
    else if (arg == "--shuffle")
    {
      s.Shuffle = true;
    }
    else if (arg == "--missing" && hasValue)
    {
      s.MissingSlice = std::atoi(argv[++i]);
    }
    else if (arg == "--no-position")
    {
      s.WriteImagePosition = false;
    }
    else if (arg == "--localizer")
    {
      localizer = true;
    }
    else if (arg == "--non-dicom")
    {
      nonDicom = true;
    }
    else if (arg == "--patient-name" && hasValue)
    {
      s.PatientName = argv[++i];
    }
    else if (!arg.empty() && arg[0] != '-' && folder.empty())
    {
      folder = arg;
    }
    else
    {
      std::cerr << Usage;
      return 2;
    }
  }
  // Only the folder and the size are checked; slice counts and other numbers go to the writer as
  // given.
  if (folder.empty() || size < 1 || size > 4096)
  {
    std::cerr << Usage;
    return 2;
  }
  // This runs after parsing, because the fit reads the final slice count and spacing.
  qorDemoPelvisPhantom::FitSeries(s, size);
  const qorDemoPelvisPhantom phantom;
  // The steps short-circuit. The localizer and the non-DICOM files are written only if every step
  // before them succeeded, and the first failure's error is the one printed.
  const bool written = phantom.WriteSeries(writer, folder) &&
                       (!localizer || writer.WriteLocalizer(folder)) &&
                       (!nonDicom || writer.WriteNonDicomFiles(folder));
  if (!written)
  {
    std::cerr << writer.GetError() << "\n";
    return 1;
  }
  // Columns and Rows here are the values FitSeries set from size.
  std::cout << "Wrote " << s.Slices << " slices of " << s.Columns << " x " << s.Rows << " to "
            << folder << "\n";
  return 0;
}
