#include "qorDicomFileReader.h"

#include "qorDicomSlice.h"
#include "qorLog.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "vtkQORVolumeScalarTypes.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <type_traits>
#include <vector>

namespace
{
/** Elements larger than this are read from the file only when asked for. */
const Uint32 DicomReadLengthLimit = 4096;
/**
  Bytes a file may give the parser besides its samples; real headers hold a few kilobytes.
  Large values stay in the file until asked for, but a deflated file has them all inflated.
*/
const size_t HeaderByteBudget = 16u << 20;
/** Bytes the parser may read of a file: its header and, inflated, the largest slice. */
const size_t FileByteBudget =
  HeaderByteBudget + 2 * static_cast<size_t>(qorDicomFileReader::MaximumSliceSamples);
/** The most stack the parser may use, of what the thread has left. */
const size_t ParserStackBudget = 4u << 20;

std::string Format(const char *format, ...) QOR_PRINTF_FORMAT(1, 2);
std::string Format(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

/** The stack this thread has left below the caller, or 0 when the system does not say. */
size_t StackLeft(const char *here)
{
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0)
  {
    return 0;
  }
  void *lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  const char *low = static_cast<const char *>(lowest);
  return here > low && here <= low + size ? static_cast<size_t>(here - low) : 0;
}

/**
  A file stream that stops giving DCMTK's recursive parser bytes once the parser has used its
  share of the thread's stack, or once it has read `byteBudget` bytes (skipped values, which
  stay in the file, do not count). The parse then ends with an error instead of overflowing
  the stack or the memory.
*/
class GuardedFileStream : public DcmInputFileStream
{
public:
  GuardedFileStream(const std::string &path, size_t byteBudget)
    : DcmInputFileStream(path.c_str())
    , m_Base(reinterpret_cast<const char *>(__builtin_frame_address(0)))
    , m_StackBudget(std::min(ParserStackBudget, StackLeft(m_Base) / 2))
    , m_BytesLeft(byteBudget)
  {
  }

  bool StackExhausted() const { return m_StackExhausted; }
  bool BytesExhausted() const { return m_BytesExhausted; }

  OFBool good() const override { return !Stopped() && DcmInputFileStream::good(); }
  OFCondition status() const override
  {
    return Stopped() ? EC_InvalidStream : DcmInputFileStream::status();
  }
  OFBool eos() override { return Check() || DcmInputFileStream::eos(); }
  offile_off_t avail() override { return Check() ? 0 : DcmInputFileStream::avail(); }
  offile_off_t skip(offile_off_t length) override
  {
    return Check() ? 0 : DcmInputFileStream::skip(length);
  }
  offile_off_t read(void *buffer, offile_off_t length) override
  {
    if (Check())
    {
      return 0;
    }
    if (static_cast<size_t>(length) > m_BytesLeft)
    {
      m_BytesExhausted = true;
      return 0;
    }
    const offile_off_t got = DcmInputFileStream::read(buffer, length);
    m_BytesLeft -= static_cast<size_t>(std::max<offile_off_t>(got, 0));
    return got;
  }

private:
  bool Stopped() const { return m_StackExhausted || m_BytesExhausted; }
  bool Check()
  {
    const auto *here = reinterpret_cast<const char *>(__builtin_frame_address(0));
    if (here<m_Base &&static_cast<size_t>(m_Base - here)> m_StackBudget)
    {
      m_StackExhausted = true;
    }
    return Stopped();
  }

  const char *m_Base;
  size_t m_StackBudget;
  size_t m_BytesLeft;
  bool m_StackExhausted = false;
  bool m_BytesExhausted = false;
};

/** How deep the sequences of the file's header and data set nest; walked without recursion. */
int NestingOf(DcmFileFormat &file)
{
  int deepest = 0;
  std::vector<std::pair<DcmItem *, int>> pending;
  pending.emplace_back(file.getMetaInfo(), 0);
  pending.emplace_back(file.getDataset(), 0);
  while (!pending.empty())
  {
    const auto [item, depth] = pending.back();
    pending.pop_back();
    for (DcmObject *object = item ? item->nextInContainer(nullptr) : nullptr; object;
         object = item->nextInContainer(object))
    {
      auto *sequence = dynamic_cast<DcmSequenceOfItems *>(object);
      if (!sequence || sequence->ident() != EVR_SQ)
      {
        continue;
      }
      deepest = std::max(deepest, depth + 1);
      for (DcmObject *child = sequence->nextInContainer(nullptr); child;
           child = sequence->nextInContainer(child))
      {
        pending.emplace_back(dynamic_cast<DcmItem *>(child), depth + 1);
      }
    }
  }
  return deepest;
}

/**
  Parses the file into `file`; values larger than a few kilobytes stay in the file until
  asked for. Empty when it went well, else the reason naming the file.
*/
std::string Parse(DcmFileFormat &file, const std::string &path, size_t byteBudget)
{
  // A named pipe or a device put in a file's place would keep the parser waiting for good.
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
  {
    return Format("File <%s> is not a regular file and is not read", path.c_str());
  }
  GuardedFileStream stream(path, byteBudget);
  if (!stream.good())
  {
    return Format("File <%s> can not be opened", path.c_str());
  }
  file.transferInit();
  const OFCondition result = file.read(stream, EXS_Unknown, EGL_noChange, DicomReadLengthLimit);
  file.transferEnd();
  if (stream.StackExhausted() || NestingOf(file) > qorDicomFileReader::MaximumNesting)
  {
    return Format("File <%s> nests its sequences more than %d levels deep and is not read",
                  path.c_str(),
                  qorDicomFileReader::MaximumNesting);
  }
  if (stream.BytesExhausted())
  {
    return Format(
      "File <%s> holds more than %zu MB and is not read", path.c_str(), byteBudget >> 20);
  }
  if (result.bad())
  {
    return Format("File <%s> can not be opened", path.c_str());
  }
  return "";
}

/** Turns the data set's texts into UTF-8. */
void ConvertToUtf8(DcmDataset &dataset)
{
  // Files without a character set are read as Latin-1, which keeps plain ASCII as it is and
  // turns every other byte into a character. So does a set the converter cannot handle.
  OFString characterSet;
  dataset.findAndGetOFStringArray(DCM_SpecificCharacterSet, characterSet);
  if (characterSet.empty() || dataset.convertToUTF8().bad())
  {
    dataset.convertCharacterSet("ISO_IR 100", "ISO_IR 192", 0, OFTrue);
  }
}

std::string GetText(DcmItem &dataset, const DcmTagKey &tag)
{
  OFString value;
  dataset.findAndGetOFStringArray(tag, value);
  return value.c_str();
}

/** The value, or false when it is missing or not a finite number. */
bool GetNumber(DcmItem &dataset, const DcmTagKey &tag, unsigned long index, double &value)
{
  Float64 number = 0;
  if (dataset.findAndGetFloat64(tag, number, index).bad() || !std::isfinite(number))
  {
    return false;
  }
  value = number;
  return true;
}

/** The image position, the origin when the file has none; false then. */
bool GetPosition(DcmItem &dataset, double position[3])
{
  std::fill(position, position + 3, 0.0);
  if (!GetNumber(dataset, DCM_ImagePositionPatient, 0, position[0]))
  {
    return false;
  }
  for (unsigned long i = 1; i < 3; ++i)
  {
    GetNumber(dataset, DCM_ImagePositionPatient, i, position[i]);
  }
  return true;
}

/**
  The elements that tell which image of which series the file holds, and its orientation and
  time; those missing keep the header's values.
*/
void GetIdentity(DcmItem &dataset, qorDicomSlice::Header &header)
{
  header.StudyInstanceUid = GetText(dataset, DCM_StudyInstanceUID);
  header.SeriesInstanceUid = GetText(dataset, DCM_SeriesInstanceUID);
  header.SopInstanceUid = GetText(dataset, DCM_SOPInstanceUID);
  for (unsigned long i = 0; i < 6; ++i)
  {
    GetNumber(dataset, DCM_ImageOrientationPatient, i, header.Orientation[i]);
  }
  GetNumber(dataset, DCM_TriggerTime, 0, header.TriggerTime);
}

/**
  Pixel spacing value `index` (0 between rows, 1 between columns) into `spacing`, from the
  first element that has a positive one, else 1. False, with that element's name, when its
  value is out of range.
*/
bool GetPixelSpacing(DcmItem &dataset, unsigned long index, double &spacing, const char *&element)
{
  const std::pair<DcmTagKey, const char *> tags[] = {
    { DCM_PixelSpacing, "Pixel Spacing" },
    { DCM_NominalScannedPixelSpacing, "Nominal Scanned Pixel Spacing" },
    { DCM_ImagerPixelSpacing, "Imager Pixel Spacing" },
    { DCM_DetectorElementSpacing, "Detector Element Spacing" },
  };
  spacing = 1.0;
  for (const auto &[tag, name] : tags)
  {
    double value = 0;
    if (GetNumber(dataset, tag, index, value) && value > 0)
    {
      spacing = value;
      element = name;
      return value >= qorDicomFileReader::MinimumSpacing &&
             value <= qorDicomFileReader::MaximumSpacing;
    }
  }
  return true;
}

/** How the stored bits of a sample give its value. */
struct SampleLayout
{
  int Shift = 0;
  std::int32_t Mask = 0;
  std::int32_t SignBit = 0;

  explicit SampleLayout(const qorDicomSlice::Pixels &pixels)
  {
    Shift = pixels.HighBit + 1 - pixels.BitsStored;
    Mask = static_cast<std::int32_t>((1u << pixels.BitsStored) - 1);
    SignBit = pixels.Signed ? static_cast<std::int32_t>(1u << (pixels.BitsStored - 1)) : 0;
  }

  std::int32_t operator()(std::uint32_t raw) const
  {
    const std::int32_t value = static_cast<std::int32_t>(raw >> Shift) & Mask;
    return (value & SignBit) ? value - 2 * SignBit : value;
  }
};

/** The stored padding value as a sample value, or false when the file has none. */
bool GetPadding(DcmItem &dataset, bool isSigned, std::int32_t &padding)
{
  DcmElement *element = nullptr;
  if (dataset.findAndGetElement(DCM_PixelPaddingValue, element).bad() || !element)
  {
    return false;
  }
  Uint16 unsignedValue = 0;
  Sint16 signedValue = 0;
  if (element->getUint16(unsignedValue).good())
  {
    padding = isSigned ? static_cast<Sint16>(unsignedValue) : unsignedValue;
    return true;
  }
  if (element->getSint16(signedValue).good())
  {
    padding = isSigned ? signedValue : static_cast<Uint16>(signedValue);
    return true;
  }
  return false;
}

/**
  The image description of the data set: size, sample layout, spacing and rescaling. Empty
  when the image can be read, else the reason naming the file.
*/
std::string ReadPixels(DcmItem &dataset, const std::string &path, qorDicomSlice::Pixels &pixels)
{
  Uint16 rows = 0, columns = 0;
  dataset.findAndGetUint16(DCM_Rows, rows);
  dataset.findAndGetUint16(DCM_Columns, columns);
  if (static_cast<size_t>(rows) * columns == 0)
  {
    return Format("Cannot read Dicom Image on %s\nSkip Slice.", path.c_str());
  }
  Uint16 representation = 0, bitsAllocated = 0, bitsStored = 0, highBit = 0;
  Uint16 samplesPerPixel = 1;
  dataset.findAndGetUint16(DCM_PixelRepresentation, representation);
  dataset.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
  if (dataset.findAndGetUint16(DCM_BitsStored, bitsStored).bad())
  {
    bitsStored = bitsAllocated;
  }
  if (dataset.findAndGetUint16(DCM_HighBit, highBit).bad())
  {
    highBit = static_cast<Uint16>(bitsStored - 1);
  }
  if (dataset.findAndGetUint16(DCM_SamplesPerPixel, samplesPerPixel).bad())
  {
    samplesPerPixel = 1;
  }
  std::string refusal;
  if (samplesPerPixel != 1)
  {
    refusal = Format("%u samples per pixel", samplesPerPixel);
  }
  else if (bitsAllocated != 8 && bitsAllocated != 16)
  {
    refusal = Format("%u bits allocated", bitsAllocated);
  }
  if (!refusal.empty())
  {
    return Format("Unsupported pixel data in %s (%s)\nSkip Slice.", path.c_str(), refusal.c_str());
  }
  Sint32 frames = 1;
  if (dataset.findAndGetSint32(DCM_NumberOfFrames, frames).good() && frames > 1)
  {
    return Format("Image <%s> holds %d frames; only images of one frame are read.\nSkip Slice.",
                  path.c_str(),
                  frames);
  }
  if (static_cast<long>(rows) * columns > qorDicomFileReader::MaximumSliceSamples)
  {
    return Format(
      "Image <%s> has %u x %u samples, more than the %ld a slice may have.\nSkip Slice.",
      path.c_str(),
      columns,
      rows,
      qorDicomFileReader::MaximumSliceSamples);
  }
  if (bitsStored < 1 || bitsStored > bitsAllocated || highBit < bitsStored - 1 ||
      highBit >= bitsAllocated)
  {
    bitsStored = bitsAllocated;
    highBit = static_cast<Uint16>(bitsAllocated - 1);
  }
  pixels.Columns = columns;
  pixels.Rows = rows;
  pixels.BitsAllocated = bitsAllocated;
  pixels.BitsStored = bitsStored;
  pixels.HighBit = highBit;
  pixels.Signed = representation != 0;

  // DICOM gives the distance between rows first, then between columns.
  for (int axis = 0; axis < 2; ++axis)
  {
    const char *element = "";
    if (!GetPixelSpacing(dataset, 1 - axis, pixels.Spacing[axis], element))
    {
      return Format("The %s of %s (%g) is not between %g and %g mm.\nSkip Slice.",
                    element,
                    path.c_str(),
                    pixels.Spacing[axis],
                    qorDicomFileReader::MinimumSpacing,
                    qorDicomFileReader::MaximumSpacing);
    }
  }

  if (!GetNumber(dataset, DCM_RescaleSlope, 0, pixels.Slope))
  {
    pixels.Slope = 1;
  }
  GetNumber(dataset, DCM_RescaleIntercept, 0, pixels.Intercept);
  // Whatever the samples hold, their values must stay within what a float can hold.
  const double lowest = pixels.Signed ? -std::ldexp(1.0, bitsStored - 1) : 0.0;
  const double highest =
    pixels.Signed ? std::ldexp(1.0, bitsStored - 1) - 1 : std::ldexp(1.0, bitsStored) - 1;
  for (double sample : { lowest, highest })
  {
    const double value = pixels.Slope * sample + pixels.Intercept;
    if (!std::isfinite(value) || std::abs(value) > FLT_MAX)
    {
      return Format("Rescale Slope %g and Rescale Intercept %g of %s give values beyond %g.\nSkip "
                    "Slice.",
                    pixels.Slope,
                    pixels.Intercept,
                    path.c_str(),
                    double(FLT_MAX));
    }
  }
  pixels.HasPadding = GetPadding(dataset, pixels.Signed, pixels.Padding);
  return "";
}

/** Whether the row and column directions are perpendicular unit vectors. */
bool IsOrientation(const double orientation[6])
{
  const double *row = orientation;
  const double *column = orientation + 3;
  const auto dot = [](const double *a, const double *b)
  { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double tolerance = 0.01;
  return std::abs(dot(row, row) - 1) < tolerance && std::abs(dot(column, column) - 1) < tolerance &&
         std::abs(dot(row, column)) < tolerance;
}

/**
  The element by which the data set, with the image description `pixels`, no longer gives the
  slice its header was read as; null when it still does.
*/
const char *ChangedElement(DcmItem &dataset,
                           const qorDicomSlice::Pixels &pixels,
                           const qorDicomSlice &slice)
{
  qorDicomSlice::Header header;
  GetIdentity(dataset, header);
  double position[3];
  const bool hasPosition = GetPosition(dataset, position);
  const qorDicomSlice::Header &read = slice.GetHeader();
  const qorDicomSlice::Pixels &p = slice.GetPixels();
  const std::pair<bool, const char *> elements[] = {
    { header.StudyInstanceUid == read.StudyInstanceUid, "Study Instance UID" },
    { header.SeriesInstanceUid == read.SeriesInstanceUid, "Series Instance UID" },
    { header.SopInstanceUid == read.SopInstanceUid, "SOP Instance UID" },
    { hasPosition == read.HasPosition && std::equal(position, position + 3, slice.GetPosition()),
      "Image Position (Patient)" },
    { std::equal(header.Orientation, header.Orientation + 6, read.Orientation),
      "Image Orientation (Patient)" },
    { header.TriggerTime == read.TriggerTime, "Trigger Time" },
    { pixels.Columns == p.Columns, "Columns" },
    { pixels.Rows == p.Rows, "Rows" },
    { pixels.BitsAllocated == p.BitsAllocated, "Bits Allocated" },
    { pixels.BitsStored == p.BitsStored, "Bits Stored" },
    { pixels.HighBit == p.HighBit, "High Bit" },
    { pixels.Signed == p.Signed, "Pixel Representation" },
    { std::equal(pixels.Spacing, pixels.Spacing + 2, p.Spacing), "Pixel Spacing" },
    { pixels.Slope == p.Slope, "Rescale Slope" },
    { pixels.Intercept == p.Intercept, "Rescale Intercept" },
    { pixels.HasPadding == p.HasPadding && pixels.Padding == p.Padding, "Pixel Padding Value" },
  };
  for (const auto &[same, name] : elements)
  {
    if (!same)
    {
      return name;
    }
  }
  return nullptr;
}

/** Whether the file's pixel data, as read, needs a decoder this installation lacks. */
std::string MissingDecoder(DcmDataset &dataset)
{
  const E_TransferSyntax original = dataset.getOriginalXfer();
  const DcmXfer syntax(original);
  if (syntax.isEncapsulated() && !DcmCodecList::canChangeCoding(original, EXS_LittleEndianExplicit))
  {
    return Format(
      "\nNo decoder for the transfer syntax %s (%s).", syntax.getXferName(), syntax.getXferID());
  }
  return "";
}

/** The file's size and modification time in ns. */
void FileStamp(const struct stat &status, std::int64_t &size, std::int64_t &time)
{
  size = status.st_size;
  time = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

/**
  Where the samples of a file stored uncompressed in this machine's byte order lie, so they
  can be read again without parsing the file a second time; the offset stays -1 otherwise.
*/
void FindStoredSamples(DcmDataset &dataset, const std::string &path, qorDicomSlice::Pixels &pixels)
{
  const DcmXfer syntax(dataset.getOriginalXfer());
  DcmElement *element = nullptr;
  if (syntax.isEncapsulated() || syntax.getStreamCompression() != ESC_none ||
      syntax.getByteOrder() != gLocalByteOrder ||
      dataset.findAndGetElement(DCM_PixelData, element).bad())
  {
    return;
  }
  const auto *stream = dynamic_cast<const DcmInputFileStreamFactory *>(element->getInputStream());
  const size_t bytes = static_cast<size_t>(pixels.Columns) * pixels.Rows *
                       static_cast<size_t>(pixels.BitsAllocated / 8);
  if (!stream || element->getLengthField() < bytes ||
      std::strcmp(stream->getFilename().getCharPointer(), path.c_str()) != 0)
  {
    return;
  }
  // The scan visits every file of a folder: the stamp needs no open file.
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
  {
    return;
  }
  FileStamp(status, pixels.FileSize, pixels.FileTime);
  if (stream->getOffset() + std::int64_t(bytes) <= pixels.FileSize)
  {
    pixels.SampleOffset = stream->getOffset();
  }
}

/**
  Reads samples found by FindStoredSamples straight into `samples`; false when the file is no
  longer the one its header was read from or cannot be read, which the parser then tells.
*/
bool ReadStoredSamples(const qorDicomSlice::Pixels &pixels,
                       const std::string &path,
                       void *samples,
                       size_t bytes)
{
  if (pixels.SampleOffset < 0)
  {
    return false;
  }
  // Opened without waiting: a named pipe may have taken the file's place since the scan.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0)
  {
    return false;
  }
  struct stat status;
  std::int64_t size = 0, time = 0;
  const bool stamped = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (stamped)
  {
    FileStamp(status, size, time);
  }
  bool read = stamped && size == pixels.FileSize && time == pixels.FileTime;
  for (size_t done = 0; read && done < bytes;)
  {
    const ssize_t got = pread(
      descriptor, static_cast<char *>(samples) + done, bytes - done, pixels.SampleOffset + done);
    read = got > 0;
    done += read ? static_cast<size_t>(got) : 0;
  }
  close(descriptor);
  return read;
}

/** Reads the samples through the parser and its decoders; false with the reason in `log`. */
bool DecodeSamples(const qorDicomSlice &slice, void *samples, size_t bytes, std::string &log)
{
  const std::string &path = slice.GetFileName();
  DcmFileFormat file;
  // Compressed pixel data may take a little more than the samples it holds.
  const std::string failure = Parse(file, path, HeaderByteBudget + 2 * bytes);
  if (!failure.empty())
  {
    log = failure;
    return false;
  }
  DcmDataset &dataset = *file.getDataset();
  qorDicomSlice::Pixels pixels;
  const std::string refusal = ReadPixels(dataset, path, pixels);
  if (!refusal.empty())
  {
    log = refusal;
    return false;
  }
  // The samples are taken with the scanned header: only a file that still gives it is read.
  if (const char *changed = ChangedElement(dataset, pixels, slice))
  {
    log = Format("Image <%s> changed since the folder was read (%s differs).\nSkip Slice.",
                 path.c_str(),
                 changed);
    return false;
  }
  DcmElement *element = nullptr;
  auto *pixelData = dataset.findAndGetElement(DCM_PixelData, element).good()
                      ? dynamic_cast<DcmPixelData *>(element)
                      : nullptr;
  Uint32 frameSize = 0;
  if (!pixelData || pixelData->getUncompressedFrameSize(&dataset, frameSize).bad() ||
      frameSize < bytes || frameSize > bytes + 1 ||
      (!DcmXfer(dataset.getOriginalXfer()).isEncapsulated() && pixelData->getLengthField() < bytes))
  {
    log = Format("Cannot read Dicom Image on %s\nSkip Slice.", path.c_str());
    return false;
  }
  // The decoder writes an even number of bytes: an odd frame goes through a buffer of its own.
  thread_local std::vector<char> oddFrame;
  void *target = samples;
  if (frameSize != bytes)
  {
    oddFrame.resize(frameSize);
    target = oddFrame.data();
  }
  Uint32 fragment = 0;
  OFString colorModel;
  if (pixelData->getUncompressedFrame(&dataset, 0, fragment, target, frameSize, colorModel).bad())
  {
    log = Format("Error decoding the image <%s>", path.c_str()) + MissingDecoder(dataset);
    return false;
  }
  if (target != samples)
  {
    std::memcpy(samples, target, bytes);
  }
  return true;
}

/**
  Calls `apply` with the samples and how a sample gives its value: as the type they are
  stored in when their bits need no shifting or masking, so the loops over them vectorize.
*/
template<class Apply>
void WithSamples(const qorDicomSlice::Pixels &pixels, const void *samples, const Apply &apply)
{
  const bool plain =
    pixels.BitsStored == pixels.BitsAllocated && pixels.HighBit == pixels.BitsAllocated - 1;
  const auto asStored = [](auto sample) { return static_cast<std::int32_t>(sample); };
  if (!plain)
  {
    const SampleLayout layout(pixels);
    if (pixels.BitsAllocated == 16)
    {
      apply(static_cast<const Uint16 *>(samples), layout);
    }
    else
    {
      apply(static_cast<const Uint8 *>(samples), layout);
    }
  }
  else if (pixels.BitsAllocated == 16)
  {
    pixels.Signed ? apply(static_cast<const Sint16 *>(samples), asStored)
                  : apply(static_cast<const Uint16 *>(samples), asStored);
  }
  else
  {
    pixels.Signed ? apply(static_cast<const Sint8 *>(samples), asStored)
                  : apply(static_cast<const Uint8 *>(samples), asStored);
  }
}

template<class Samples, class ValueOf>
void SampleRange(const Samples *samples, size_t count, const ValueOf &valueOf, std::int32_t range[2])
{
  std::int32_t low = std::numeric_limits<std::int32_t>::max();
  std::int32_t high = std::numeric_limits<std::int32_t>::min();
  for (size_t n = 0; n < count; ++n)
  {
    const std::int32_t value = valueOf(samples[n]);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  range[0] = low;
  range[1] = high;
}

/**
  Stores the samples as slope * value + intercept, padding samples as the lowest value;
  integer outputs only come with whole slopes and intercepts, so they stay exact. `samples`
  and `out` may be the same memory when their types have one size: each sample is read
  before its value is written.
*/
template<class Samples, class ValueOf, class Out>
void RescaleSamples(const Samples *samples,
                    size_t count,
                    const ValueOf &valueOf,
                    const qorDicomSlice::Pixels &pixels,
                    double lowest,
                    Out *out)
{
  if constexpr (std::is_integral_v<Out>)
  {
    // An integer output holds every value: with a slope of 1 the whole intercept is added in
    // integers, exactly, in a loop that vectorizes.
    if (pixels.Slope == 1)
    {
      const auto intercept = static_cast<std::int32_t>(pixels.Intercept);
      const auto padded = static_cast<std::int32_t>(lowest);
      for (size_t n = 0; n < count; ++n)
      {
        const std::int32_t value = valueOf(samples[n]);
        out[n] =
          static_cast<Out>(pixels.HasPadding && value == pixels.Padding ? padded : value + intercept);
      }
      return;
    }
  }
  for (size_t n = 0; n < count; ++n)
  {
    const std::int32_t value = valueOf(samples[n]);
    const double scaled =
      pixels.HasPadding && value == pixels.Padding ? lowest : pixels.Slope * value + pixels.Intercept;
    out[n] = static_cast<Out>(scaled);
  }
}

const std::pair<DcmTagKey, const char *> PatientTagNames[] = {
  { DCM_PatientName, "PatientsName" },
  { DCM_PatientBirthDate, "PatientsBirthDate" },
  { DCM_PatientSex, "PatientsSex" },
  { DCM_PatientWeight, "PatientsWeight" },
};
} // namespace

int qorDicomFileReader::ScalarTypeOfRange(double low, double high, bool eightBit)
{
  if (eightBit && low >= 0 && high <= 255)
  {
    return VTK_UNSIGNED_CHAR;
  }
  if (eightBit && low >= -128 && high <= 127)
  {
    return VTK_CHAR;
  }
  if (low >= 0 && high <= 65535)
  {
    return VTK_UNSIGNED_SHORT;
  }
  if (low >= -32768 && high <= 32767)
  {
    return VTK_SHORT;
  }
  return VTK_FLOAT;
}

qorDicomFileReader::Result qorDicomFileReader::ReadSlice(const std::string &path) const
{
  Result result;
  DcmFileFormat file;
  const std::string failure = Parse(file, path, FileByteBudget);
  if (!failure.empty())
  {
    result.Log.push_back(failure);
    return result;
  }
  DcmDataset &dataset = *file.getDataset();
  ConvertToUtf8(dataset);

  qorDicomSlice::Header header;
  GetIdentity(dataset, header);
  result.SeriesUid = header.SeriesInstanceUid;
  const std::string missing = MissingDecoder(dataset);
  if (!missing.empty())
  {
    // The user learns which compression this installation cannot read.
    result.Log.push_back(Format("Error decoding the image <%s>", path.c_str()) + missing);
    return result;
  }
  if (GetText(dataset, DCM_ScanOptions).find("SCOUT") != std::string::npos ||
      GetText(dataset, DCM_Modality).find("SCOUT") != std::string::npos)
  {
    result.Log.push_back(Format("Error decoding the image <%s>", path.c_str()));
    return result;
  }
  header.SeriesDescription = GetText(dataset, DCM_SeriesDescription);
  header.PatientName = GetText(dataset, DCM_PatientName);
  header.Modality = GetText(dataset, DCM_Modality);
  header.PhotometricInterpretation = GetText(dataset, DCM_PhotometricInterpretation);
  header.StudyDate = GetText(dataset, DCM_StudyDate);
  header.StudyDescription = GetText(dataset, DCM_StudyDescription);

  double position[3];
  if (!GetPosition(dataset, position))
  {
    if (m_ImagePositionChoice != DEFAULT_POSITION)
    {
      result.Log.push_back(
        Format("Cannot read Dicom tag ImagePositionPatient on %s\nSkip Slice.", path.c_str()));
      result.MissingPosition = true;
      return result;
    }
    result.Log.push_back(Format(
      "Cannot read Dicom tag ImagePositionPatient on %s\nUse default position.", path.c_str()));
    header.HasPosition = false;
  }
  if (std::any_of(position, position + 3, [](double p) { return std::abs(p) > MaximumPosition; }))
  {
    result.Log.push_back(Format("The Image Position (Patient) of %s (%g, %g, %g) lies further "
                                "than %g mm from the origin.\nSkip Slice.",
                                path.c_str(),
                                position[0],
                                position[1],
                                position[2],
                                MaximumPosition));
    return result;
  }
  if (!IsOrientation(header.Orientation))
  {
    const double *o = header.Orientation;
    result.Log.push_back(Format("The Image Orientation (Patient) of %s (%g, %g, %g, %g, %g, %g) is "
                                "no pair of perpendicular unit vectors.\nSkip Slice.",
                                path.c_str(),
                                o[0],
                                o[1],
                                o[2],
                                o[3],
                                o[4],
                                o[5]));
    return result;
  }
  Sint32 frames = 0;
  dataset.findAndGetSint32(DCM_CardiacNumberOfImages, frames);
  header.NumberOfFrames = std::max<Sint32>(1, frames);

  qorDicomSlice::Pixels pixels;
  const std::string refusal = ReadPixels(dataset, path, pixels);
  if (!refusal.empty())
  {
    result.Log.push_back(refusal);
    return result;
  }
  FindStoredSamples(dataset, path, pixels);
  result.Slice = std::make_unique<qorDicomSlice>(path, header, position, pixels);
  return result;
}

bool qorDicomFileReader::ReadSamples(qorDicomSlice &slice, void *samples, std::string &log)
{
  const qorDicomSlice::Pixels &expected = slice.GetPixels();
  const size_t bytesPerSample = static_cast<size_t>(expected.BitsAllocated / 8);
  const size_t count = static_cast<size_t>(expected.Columns) * expected.Rows;
  const size_t bytes = count * bytesPerSample;
  if (!ReadStoredSamples(expected, slice.GetFileName(), samples, bytes) &&
      !DecodeSamples(slice, samples, bytes, log))
  {
    return false;
  }
  std::int32_t range[2];
  WithSamples(expected,
              samples,
              [&](const auto *stored, const auto &valueOf) { SampleRange(stored, count, valueOf, range); });
  slice.SetSampleRange(range[0], range[1]);
  return true;
}

void qorDicomFileReader::Rescale(const qorDicomSlice &slice,
                                 const void *samples,
                                 int type,
                                 void *values)
{
  const qorDicomSlice::Pixels &pixels = slice.GetPixels();
  const size_t count = static_cast<size_t>(pixels.Columns) * pixels.Rows;
  double range[2];
  slice.GetValueRange(range);
  vtkQORVolumeScalarTypes::Dispatch(
    type,
    values,
    [&](auto *out)
    {
      WithSamples(pixels,
                  samples,
                  [&](const auto *stored, const auto &valueOf)
                  { RescaleSamples(stored, count, valueOf, pixels, range[0], out); });
    });
}

bool qorDicomFileReader::CanOffsetInPlace(const qorDicomSlice &slice)
{
  const qorDicomSlice::Pixels &p = slice.GetPixels();
  return p.BitsAllocated == 16 && p.BitsStored == 16 && p.HighBit == 15 && p.Slope == 1 &&
         p.Intercept != 0 && std::floor(p.Intercept) == p.Intercept && !p.HasPadding;
}

void qorDicomFileReader::OffsetInPlace(const qorDicomSlice &slice, void *samples, bool undo)
{
  const qorDicomSlice::Pixels &pixels = slice.GetPixels();
  // Whole intercepts of any size reduce exactly to their remainder modulo 2^16.
  const auto remainder =
    static_cast<std::uint16_t>(static_cast<std::int64_t>(std::fmod(pixels.Intercept, 65536.0)));
  const std::uint16_t offset = undo ? static_cast<std::uint16_t>(0u - remainder) : remainder;
  auto *words = static_cast<std::uint16_t *>(samples);
  const size_t count = static_cast<size_t>(pixels.Columns) * pixels.Rows;
  for (size_t n = 0; n < count; ++n)
  {
    words[n] = static_cast<std::uint16_t>(words[n] + offset);
  }
}

bool qorDicomFileReader::ReadTags(const std::string &path, qorTagArray *tags) const
{
  DcmFileFormat file;
  const std::string failure =
    tags ? Parse(file, path, FileByteBudget) : Format("File <%s> can not be opened", path.c_str());
  if (!failure.empty())
  {
    qorLogMessage("%s", failure.c_str());
    return false;
  }
  try
  {
    DcmDataset *dataset = file.getDataset();
    ConvertToUtf8(*dataset);
    DcmStack stack;
    while (dataset->nextObject(stack, OFTrue).good())
    {
      auto *element = dynamic_cast<DcmElement *>(stack.top());
      // Items and the fragments of encapsulated pixel data are no elements of their own.
      if (!element || element->getGTag() == 0xfffe || element->getTag() == DCM_PixelData)
      {
        continue;
      }
      DcmTag tag = element->getTag();
      const char *name = tag.getTagName();
      for (const auto &patient : PatientTagNames)
      {
        if (tag == patient.first)
        {
          name = patient.second;
        }
      }
      OFString value;
      element->getOFStringArray(value, OFTrue);
      tags->SetTag(name, value.c_str(), qorTagItem::STRING);
    }
  }
  catch (const std::exception &)
  {
    qorLogMessage("Can not read Dicom tag.");
  }
  tags->SetTag("VME_NATURE", "NATURAL", qorTagItem::STRING);
  return true;
}
