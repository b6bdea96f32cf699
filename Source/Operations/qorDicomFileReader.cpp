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
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>

namespace
{
/** Elements larger than this are read from the file only when asked for. */
const Uint32 DicomReadLengthLimit = 4096;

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

/** Loads the file and turns its texts into UTF-8; false when it is no readable DICOM. */
bool LoadDicomFile(DcmFileFormat &file, const std::string &path)
{
  if (file.loadFile(path.c_str(), EXS_Unknown, EGL_noChange, DicomReadLengthLimit, ERM_autoDetect)
        .bad())
  {
    return false;
  }
  // Files without a character set are read as Latin-1, which keeps plain ASCII as it is and
  // turns every other byte into a character. So does a set the converter cannot handle.
  DcmDataset *dataset = file.getDataset();
  OFString characterSet;
  dataset->findAndGetOFStringArray(DCM_SpecificCharacterSet, characterSet);
  if (characterSet.empty() || dataset->convertToUTF8().bad())
  {
    dataset->convertCharacterSet("ISO_IR 100", "ISO_IR 192", 0, OFTrue);
  }
  return true;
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

/** Pixel spacing value `index` (0 between rows, 1 between columns) from the first element
    that has a positive one, else 1. */
double GetPixelSpacing(DcmItem &dataset, unsigned long index)
{
  for (const DcmTagKey &tag : { DCM_PixelSpacing,
                                DCM_NominalScannedPixelSpacing,
                                DCM_ImagerPixelSpacing,
                                DCM_DetectorElementSpacing })
  {
    double spacing = 0;
    if (GetNumber(dataset, tag, index, spacing) && spacing > 0)
    {
      return spacing;
    }
  }
  return 1.0;
}

/** How the stored bits of a sample give its value. */
struct SampleLayout
{
  int Shift = 0;
  std::int32_t Mask = 0;
  std::int32_t SignBit = 0;

  SampleLayout(int bitsAllocated, int bitsStored, int highBit, bool isSigned)
  {
    if (bitsStored < 1 || bitsStored > bitsAllocated || highBit < bitsStored - 1 ||
        highBit >= bitsAllocated)
    {
      bitsStored = bitsAllocated;
      highBit = bitsAllocated - 1;
    }
    Shift = highBit + 1 - bitsStored;
    Mask = static_cast<std::int32_t>((1u << bitsStored) - 1);
    SignBit = isSigned ? static_cast<std::int32_t>(1u << (bitsStored - 1)) : 0;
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
  Stores the samples as slope * value + intercept, padding samples as the scaled minimum;
  integer outputs only come with whole slopes and intercepts, so they stay exact.
*/
template<class Raw, class Out>
void RescaleSamples(const Raw *samples,
                    size_t count,
                    const SampleLayout &layout,
                    double slope,
                    double intercept,
                    bool hasPadding,
                    std::int32_t padding,
                    double scaledMinimum,
                    Out *out)
{
  for (size_t n = 0; n < count; ++n)
  {
    const std::int32_t value = layout(samples[n]);
    const double scaled =
      hasPadding && value == padding ? scaledMinimum : slope * value + intercept;
    out[n] = static_cast<Out>(scaled);
  }
}

template<class Raw>
void RawRange(const Raw *samples, size_t count, const SampleLayout &layout, std::int32_t range[2])
{
  std::int32_t low = std::numeric_limits<std::int32_t>::max();
  std::int32_t high = std::numeric_limits<std::int32_t>::min();
  for (size_t n = 0; n < count; ++n)
  {
    const std::int32_t value = layout(samples[n]);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  range[0] = low;
  range[1] = high;
}

bool IsWhole(double value)
{
  return std::floor(value) == value && std::abs(value) < 1e9;
}

/**
  Memory for the samples of large slices: blocks of large pages, each shared by the slices one
  reading thread makes in a row, and freed with the last of them. A CT series fills hundreds
  of megabytes that small pages would fault in one at a time, which costs more than reading
  the files.
*/
class SliceMemory
{
public:
  /** Slices smaller than this take ordinary memory. */
  static constexpr size_t SmallestSlice = 64 * 1024;

  /** Memory for `bytes`, released by `Release`; null when none is left. */
  static void *Allocate(size_t bytes)
  {
    thread_local Current current;
    bytes = (bytes + Alignment - 1) & ~(Alignment - 1);
    if (bytes > BlockSize - HeaderSize)
    {
      return nullptr;
    }
    if (!current.Block || current.Used + bytes > BlockSize)
    {
      current.Take(NewBlock());
      if (!current.Block)
      {
        return nullptr;
      }
    }
    char *memory = current.Block + current.Used;
    current.Used += bytes;
    Users(memory).fetch_add(1);
    return memory;
  }

  /** Gives back memory of `Allocate`. */
  static void Release(void *memory)
  {
    if (memory && Users(memory).fetch_sub(1) == 1)
    {
      std::free(BlockOf(memory));
    }
  }

private:
  static constexpr size_t BlockSize = 32u << 20;
  static constexpr size_t HeaderSize = 64;
  static constexpr size_t Alignment = 64;

  /** The block a thread is filling; it holds one use of it until it moves on or ends. */
  struct Current
  {
    char *Block = nullptr;
    size_t Used = 0;
    void Take(char *block)
    {
      if (Block)
      {
        Release(Block);
      }
      Block = block;
      Used = HeaderSize;
    }
    ~Current() { Take(nullptr); }
  };

  static char *BlockOf(void *memory)
  {
    return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(memory) & ~(BlockSize - 1));
  }
  static std::atomic<int> &Users(void *memory)
  {
    return *reinterpret_cast<std::atomic<int> *>(BlockOf(memory));
  }

  static char *NewBlock()
  {
    auto *block = static_cast<char *>(std::aligned_alloc(BlockSize, BlockSize));
    if (block)
    {
#ifdef MADV_HUGEPAGE
      madvise(block, BlockSize, MADV_HUGEPAGE);
#endif
      new (block) std::atomic<int>(1);
    }
    return block;
  }
};

/** A single-component image of `type`, its samples in slice memory when it is large. */
vtkSmartPointer<vtkImageData> NewSliceImage(int columns, int rows, int type)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetExtent(0, columns - 1, 0, rows - 1, 0, 0);
  const vtkIdType count = static_cast<vtkIdType>(columns) * rows;
  auto scalars = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
  scalars->SetNumberOfComponents(1);
  const size_t bytes = static_cast<size_t>(count) * scalars->GetDataTypeSize();
  void *memory = bytes >= SliceMemory::SmallestSlice ? SliceMemory::Allocate(bytes) : nullptr;
  if (memory)
  {
    scalars->SetVoidArray(memory, count, 0, vtkAbstractArray::VTK_DATA_ARRAY_USER_DEFINED);
    scalars->SetArrayFreeFunction(&SliceMemory::Release);
  }
  else
  {
    scalars->SetNumberOfTuples(count);
  }
  scalars->SetName("Scalars");
  image->GetPointData()->SetScalars(scalars);
  return image;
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

std::unique_ptr<qorDicomSlice> qorDicomFileReader::ReadSlice(const std::string &path,
                                                             std::vector<std::string> &log) const
{
  DcmFileFormat file;
  if (!LoadDicomFile(file, path))
  {
    log.push_back(Format("File <%s> can not be opened", path.c_str()));
    return nullptr;
  }
  DcmDataset &dataset = *file.getDataset();
  if (dataset.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad() ||
      !dataset.canWriteXfer(EXS_LittleEndianExplicit))
  {
    std::string line = Format("Error decoding the image <%s>", path.c_str());
    // The user learns which compression this installation cannot read.
    const E_TransferSyntax original = dataset.getOriginalXfer();
    const DcmXfer syntax(original);
    if (syntax.isEncapsulated() &&
        !DcmCodecList::canChangeCoding(original, EXS_LittleEndianExplicit))
    {
      line += Format(
        "\nNo decoder for the transfer syntax %s (%s).", syntax.getXferName(), syntax.getXferID());
    }
    log.push_back(line);
    return nullptr;
  }
  if (GetText(dataset, DCM_ScanOptions).find("SCOUT") != std::string::npos ||
      GetText(dataset, DCM_Modality).find("SCOUT") != std::string::npos)
  {
    log.push_back(Format("Error decoding the image <%s>", path.c_str()));
    return nullptr;
  }

  qorDicomSlice::Header header;
  header.StudyInstanceUid = GetText(dataset, DCM_StudyInstanceUID);
  header.SeriesInstanceUid = GetText(dataset, DCM_SeriesInstanceUID);
  header.SeriesDescription = GetText(dataset, DCM_SeriesDescription);
  header.PatientName = GetText(dataset, DCM_PatientName);
  header.Modality = GetText(dataset, DCM_Modality);
  header.PhotometricInterpretation = GetText(dataset, DCM_PhotometricInterpretation);
  header.StudyDate = GetText(dataset, DCM_StudyDate);
  header.StudyDescription = GetText(dataset, DCM_StudyDescription);
  double position[3] = { 0, 0, 0 };
  if (!GetNumber(dataset, DCM_ImagePositionPatient, 0, position[0]))
  {
    if (m_ImagePositionChoice != DEFAULT_POSITION)
    {
      log.push_back(
        Format("Cannot read Dicom tag ImagePositionPatient on %s\nSkip Slice.", path.c_str()));
      return nullptr;
    }
    log.push_back(Format("Cannot read Dicom tag ImagePositionPatient on %s\nUse default position.",
                         path.c_str()));
  }
  else
  {
    for (unsigned long i = 1; i < 3; ++i)
    {
      GetNumber(dataset, DCM_ImagePositionPatient, i, position[i]);
    }
  }
  for (unsigned long i = 0; i < 6; ++i)
  {
    GetNumber(dataset, DCM_ImageOrientationPatient, i, header.Orientation[i]);
  }
  GetNumber(dataset, DCM_TriggerTime, 0, header.TriggerTime);
  Sint32 frames = 0;
  dataset.findAndGetSint32(DCM_CardiacNumberOfImages, frames);
  header.NumberOfFrames = std::max<Sint32>(1, frames);

  vtkSmartPointer<vtkImageData> image = CreateImage(dataset, position, path, log);
  if (!image)
  {
    return nullptr;
  }
  return std::make_unique<qorDicomSlice>(path, header, image);
}

vtkSmartPointer<vtkImageData> qorDicomFileReader::CreateImage(DcmItem &dataset,
                                                              const double position[3],
                                                              const std::string &path,
                                                              std::vector<std::string> &log)
{
  Uint16 rows = 0, columns = 0;
  dataset.findAndGetUint16(DCM_Rows, rows);
  dataset.findAndGetUint16(DCM_Columns, columns);
  if (static_cast<size_t>(rows) * columns == 0)
  {
    log.push_back(Format("Cannot read Dicom Image on %s\nSkip Slice.", path.c_str()));
    return nullptr;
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
  const bool isSigned = representation != 0;
  const size_t count = static_cast<size_t>(rows) * columns;

  // The pixel data must hold one frame of single samples of the stated size before a byte
  // of it is read.
  const Uint8 *bytes = nullptr;
  const Uint16 *words = nullptr;
  unsigned long available = 0;
  std::string refusal;
  if (samplesPerPixel != 1)
  {
    refusal = Format("%u samples per pixel", samplesPerPixel);
  }
  else if (bitsAllocated != 8 && bitsAllocated != 16)
  {
    refusal = Format("%u bits allocated", bitsAllocated);
  }
  else if ((bitsAllocated == 16 ? dataset.findAndGetUint16Array(DCM_PixelData, words, &available)
                                : dataset.findAndGetUint8Array(DCM_PixelData, bytes, &available))
             .bad() ||
           (!words && !bytes) || available < count)
  {
    refusal = Format("%lu samples for %u x %u", available, columns, rows);
  }
  if (!refusal.empty())
  {
    log.push_back(
      Format("Unsupported pixel data in %s (%s)\nSkip Slice.", path.c_str(), refusal.c_str()));
    return nullptr;
  }

  double slope = 1, intercept = 0;
  if (!GetNumber(dataset, DCM_RescaleSlope, 0, slope))
  {
    slope = 1;
  }
  GetNumber(dataset, DCM_RescaleIntercept, 0, intercept);
  std::int32_t padding = 0;
  const bool hasPadding = GetPadding(dataset, isSigned, padding);

  const SampleLayout layout(bitsAllocated, bitsStored, highBit, isSigned);
  std::int32_t raw[2];
  if (words)
  {
    RawRange(words, count, layout, raw);
  }
  else
  {
    RawRange(bytes, count, layout, raw);
  }
  const double scaled[2] = { slope * raw[0] + intercept, slope * raw[1] + intercept };
  const double low = std::min(scaled[0], scaled[1]);
  const double high = std::max(scaled[0], scaled[1]);
  // A fractional slope or intercept gives fractional values, which only floats keep.
  const int type = IsWhole(slope) && IsWhole(intercept)
                     ? ScalarTypeOfRange(low, high, bitsAllocated == 8)
                     : VTK_FLOAT;

  vtkSmartPointer<vtkImageData> image = NewSliceImage(columns, rows, type);
  // DICOM gives the distance between rows first, then between columns.
  image->SetSpacing(GetPixelSpacing(dataset, 1), GetPixelSpacing(dataset, 0), 1.0);
  image->SetOrigin(position[0], position[1], position[2]);
  vtkQORVolumeScalarTypes::Dispatch(
    type,
    image->GetScalarPointer(),
    [&](auto *out)
    {
      if (words)
      {
        RescaleSamples(words, count, layout, slope, intercept, hasPadding, padding, low, out);
      }
      else
      {
        RescaleSamples(bytes, count, layout, slope, intercept, hasPadding, padding, low, out);
      }
    });
  return image;
}

bool qorDicomFileReader::ReadTags(const std::string &path, qorTagArray *tags) const
{
  DcmFileFormat file;
  if (!tags || !LoadDicomFile(file, path))
  {
    qorLogMessage("File <%s> can not be opened", path.c_str());
    return false;
  }
  try
  {
    DcmDataset *dataset = file.getDataset();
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
