/*
 * Writes synthetic DICOM image series with DCMTK. Write checks the settings and registers the
 * codecs once. It then either fills every slice into one buffer for a single multi-frame file, or
 * lists each (slice, time frame) image and writes them from a pool of threads. Each file passes
 * through WriteFile: PutImage sets the header elements, PutPixels turns float values into clamped
 * stored samples, an optional customizer edits the data set, and Save encodes it in the chosen
 * transfer syntax and writes it. Failures go through Fail, which keeps only the first message
 * under a lock, so workers running at once do not overwrite each other's report.
 */
#include "qorDicomSeriesWriter.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcrleerg.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace
{
/** The encoders are registered once per process and removed when it ends. */
void RegisterEncodersOnce()
{
  static std::once_flag once;
  // call_once makes registration happen a single time even when several writers start in parallel
  // threads.
  std::call_once(once,
                 []()
                 {
                   // The JPEG encoder tells at length how it reads our flags.
                   OFLog::getLogger("dcmtk.dcmjpeg").setLogLevel(OFLogger::WARN_LOG_LEVEL);
                   DJEncoderRegistration::registerCodecs();
                   DJLSEncoderRegistration::registerCodecs();
                   DcmRLEEncoderRegistration::registerCodecs();
                   // Cleanup is deferred to process exit, so the codecs stay registered for every
                   // later writer; it unregisters them in the reverse order of registration.
                   std::atexit(
                     []()
                     {
                       DcmRLEEncoderRegistration::cleanup();
                       DJLSEncoderRegistration::cleanup();
                       DJEncoderRegistration::cleanup();
                     });
                 });
}

// dcmGenerateUniqueIdentifier fills the buffer and returns it; 100 characters is more than the 64
// a DICOM UID may have.
std::string NewUid(const char *root)
{
  char uid[100];
  return dcmGenerateUniqueIdentifier(uid, root);
}

E_TransferSyntax DcmSyntax(qorDicomSeriesWriter::Syntax syntax)
{
  using Syntax = qorDicomSeriesWriter::Syntax;
  // Undecodable is declared as JPEG 2000 lossless even though its bytes are written by hand in
  // WriteFile; ExplicitLittle leaves the switch to reach the shared default below.
  switch (syntax)
  {
    case Syntax::ImplicitLittle:
      return EXS_LittleEndianImplicit;
    case Syntax::ExplicitBig:
      return EXS_BigEndianExplicit;
    case Syntax::JpegLossless:
      return EXS_JPEGProcess14SV1;
    case Syntax::JpegBaseline:
      return EXS_JPEGProcess1;
    case Syntax::JpegLS:
      return EXS_JPEGLSLossless;
    case Syntax::Rle:
      return EXS_RLELossless;
    case Syntax::Undecodable:
      return EXS_JPEG2000LosslessOnly;
    case Syntax::ExplicitLittle:
      break;
  }
  return EXS_LittleEndianExplicit;
}

/** "a\b\c" of numbers as a DICOM decimal string list. */
std::string Decimals(const double *values, int count)
{
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    char number[32];
    // %.6g keeps at most six significant digits, so each value stays within the 16 characters of a
    // decimal string; e.g. 0.78125 gives "0.78125" and 1e-7 gives "1e-07".
    std::snprintf(number, sizeof(number), "%.6g", values[i]);
    // The backslash goes only between values, so {1, 0, 0} becomes "1\0\0".
    text += (i ? "\\" : "") + std::string(number);
  }
  return text;
}

std::string Decimal(double value)
{
  return Decimals(&value, 1);
}

/** Runs task(i) for i in [0, count) on `threads` workers; stops handing out work after a failure. */
bool ForEachInParallel(int count, int threads, const std::function<bool(int)> &task)
{
  std::atomic<int> next{ 0 };
  std::atomic<bool> ok{ true };
  auto work = [&]()
  {
    // Each worker pulls the next unclaimed index from the shared atomic counter, so every index
    // runs at most once; after a failure, tasks already running finish but no new ones start.
    for (int i = next++; i < count && ok; i = next++)
    {
      if (!task(i))
      {
        ok = false;
      }
    }
  };
  // The calling thread is one of the workers, so only workers - 1 threads are started; e.g. count
  // 3 with 8 threads starts 2. With count 0 the single loop exits at once and the result is true.
  const int workers = std::max(1, std::min(count, threads));
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w)
  {
    pool.emplace_back(work);
  }
  work();
  for (std::thread &t : pool)
  {
    t.join();
  }
  return ok;
}
} // namespace

// Each writer gets its own study, series and frame-of-reference identifiers unless the settings
// override the first two.
qorDicomSeriesWriter::qorDicomSeriesWriter()
  : m_StudyUid(NewUid(SITE_STUDY_UID_ROOT))
  , m_SeriesUid(NewUid(SITE_SERIES_UID_ROOT))
  , m_FrameOfReferenceUid(NewUid(SITE_SERIES_UID_ROOT))
{
}

void qorDicomSeriesWriter::Fail(const std::string &message)
{
  // The mutex is static, so it is shared by all writer instances.
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  if (m_Error.empty())
  {
    m_Error = message;
  }
}

bool qorDicomSeriesWriter::CheckSettings()
{
  const Settings &s = m_Settings;
  // The previous error is cleared first; the checks are an else-if chain, so only the first broken
  // rule is reported.
  m_Error.clear();
  if (s.Columns < 1 || s.Rows < 1 || s.Slices < 1 || s.TimeFrames < 1)
  {
    Fail("The series needs at least one column, row, slice and time frame");
  }
  else if (s.BitsAllocated != 8 && s.BitsAllocated != 16)
  {
    Fail("Samples are 8 or 16 bits");
  }
  else if (s.BitsStored < 2 || s.BitsStored > s.BitsAllocated)
  {
    Fail("The stored bits must fit into the allocated ones");
  }
  else if (s.RescaleSlope == 0.0)
  {
    Fail("The rescale slope must not be 0");
  }
  else if (s.TransferSyntax == Syntax::JpegBaseline && s.BitsAllocated != 8)
  {
    Fail("JPEG baseline holds 8-bit samples only");
  }
  else if (s.MultiFrame && s.TimeFrames != 1)
  {
    Fail("A multi-frame file holds one time frame");
  }
  // The identifiers from the settings replace the writer's own on every check, even when the check
  // fails.
  if (!m_Settings.StudyUid.empty())
  {
    m_StudyUid = m_Settings.StudyUid;
  }
  if (!m_Settings.SeriesUid.empty())
  {
    m_SeriesUid = m_Settings.SeriesUid;
  }
  return m_Error.empty();
}

void qorDicomSeriesWriter::GetSlicePosition(int index, double position[3]) const
{
  const Settings &s = m_Settings;
  const double *row = s.Orientation;
  const double *column = s.Orientation + 3;
  // The slice normal is the cross product of row and column direction; the default orientation
  // gives (0, 0, 1).
  const double normal[3] = { row[1] * column[2] - row[2] * column[1],
                             row[2] * column[0] - row[0] * column[2],
                             row[0] * column[1] - row[1] * column[0] };
  const double halfWidth = 0.5 * (s.Columns - 1) * s.PixelSpacing[1];
  const double halfHeight = 0.5 * (s.Rows - 1) * s.PixelSpacing[0];
  for (int a = 0; a < 3; ++a)
  {
    // The position is the slice centre moved along the normal, then back by half the image along
    // the row and column directions to reach the first sample. Example with the defaults:
    // halfWidth = 0.5 * 511 * 0.78125 = 199.609375, so slice 2 lies at (-199.609375, -199.609375,
    // 2).
    position[a] = s.FirstCenter[a] + index * s.SliceSpacing * normal[a] - halfWidth * row[a] -
                  halfHeight * column[a];
  }
}

bool qorDicomSeriesWriter::Write(const std::string &folder, const ValueFunction &values)
{
  if (!CheckSettings())
  {
    return false;
  }
  RegisterEncodersOnce();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const Settings &s = m_Settings;
  const size_t sliceSize = static_cast<size_t>(s.Columns) * s.Rows;
  // hardware_concurrency may report 0, hence the floor of one thread.
  const int threads =
    s.Threads > 0 ? s.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  if (s.MultiFrame)
  {
    // In the multi-frame case each slice fills its own part of one buffer with frame 0, and the
    // whole buffer becomes one file with slice -1.
    std::vector<float> all(sliceSize * s.Slices);
    ForEachInParallel(s.Slices,
                      threads,
                      [&](int k)
                      {
                        values(k, 0, all.data() + k * sliceSize);
                        return true;
                      });
    return WriteFile(folder + "/IM00001.dcm", -1, 0, 1, all.data());
  }

  // Every (slice, frame) pair but the missing slice, numbered in acquisition order.
  std::vector<std::pair<int, int>> images;
  // The images are listed frame by frame, so instance numbers follow acquisition order. Example: 3
  // slices, 2 frames and MissingSlice 1 give (0,0), (2,0), (0,1), (2,1) as instances 1 to 4.
  for (int t = 0; t < s.TimeFrames; ++t)
  {
    for (int k = 0; k < s.Slices; ++k)
    {
      if (k != s.MissingSlice)
      {
        images.emplace_back(k, t);
      }
    }
  }
  // fileOf maps an image to its file number. The numbers stay in order unless shuffled, and the
  // fixed seed gives the same shuffled names on every run.
  std::vector<int> fileOf(images.size());
  std::iota(fileOf.begin(), fileOf.end(), 0);
  if (s.Shuffle)
  {
    std::mt19937 random(20240611u);
    std::shuffle(fileOf.begin(), fileOf.end(), random);
  }
  return ForEachInParallel(static_cast<int>(images.size()),
                           threads,
                           [&](int i)
                           {
                             // Each task has its own buffer, so workers share only the read-only
                             // lists and the settings.
                             std::vector<float> slice(sliceSize);
                             values(images[i].first, images[i].second, slice.data());
                             char name[32];
                             // The file name comes from fileOf but the instance number from i, so
                             // shuffling changes names without changing instance numbers.
                             std::snprintf(name, sizeof(name), "/IM%05d.dcm", fileOf[i] + 1);
                             return WriteFile(folder + name,
                                              images[i].first,
                                              images[i].second,
                                              i + 1,
                                              slice.data());
                           });
}

void qorDicomSeriesWriter::PutImage(DcmItem &dataset, int slice, int frame, int instance) const
{
  const Settings &s = m_Settings;
  dataset.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  // Every file gets a fresh SOP instance identifier.
  dataset.putAndInsertString(DCM_SOPInstanceUID, NewUid(SITE_INSTANCE_UID_ROOT).c_str());
  if (!s.CharacterSet.empty())
  {
    dataset.putAndInsertString(DCM_SpecificCharacterSet, s.CharacterSet.c_str());
  }
  dataset.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
  dataset.putAndInsertString(DCM_StudyDate, "20240611");
  dataset.putAndInsertString(DCM_StudyTime, "101500");
  dataset.putAndInsertString(DCM_AccessionNumber, "");
  dataset.putAndInsertString(DCM_Modality, s.Modality.c_str());
  dataset.putAndInsertString(DCM_Manufacturer, "Kavor demonstration data");
  dataset.putAndInsertString(DCM_ReferringPhysicianName, "");
  dataset.putAndInsertString(DCM_StudyDescription, s.StudyDescription.c_str());
  dataset.putAndInsertString(DCM_SeriesDescription, s.SeriesDescription.c_str());
  dataset.putAndInsertString(DCM_PatientName, s.PatientName.c_str());
  dataset.putAndInsertString(DCM_PatientID, s.PatientId.c_str());
  dataset.putAndInsertString(DCM_PatientBirthDate, s.PatientBirthDate.c_str());
  dataset.putAndInsertString(DCM_PatientSex, s.PatientSex.c_str());
  dataset.putAndInsertString(DCM_PatientWeight, s.PatientWeight.c_str());
  dataset.putAndInsertString(DCM_SliceThickness, Decimal(s.SliceSpacing).c_str());
  dataset.putAndInsertString(DCM_KVP, "120");
  dataset.putAndInsertString(DCM_PatientPosition, "FFS");
  dataset.putAndInsertString(DCM_StudyInstanceUID, m_StudyUid.c_str());
  dataset.putAndInsertString(DCM_SeriesInstanceUID, m_SeriesUid.c_str());
  dataset.putAndInsertString(DCM_StudyID, "1");
  dataset.putAndInsertString(DCM_SeriesNumber, std::to_string(s.SeriesNumber).c_str());
  dataset.putAndInsertString(DCM_InstanceNumber, std::to_string(instance).c_str());
  double position[3];
  // A multi-frame file (slice -1) takes the position of slice 0.
  GetSlicePosition(std::max(slice, 0), position);
  if (s.WriteImagePosition)
  {
    dataset.putAndInsertString(DCM_ImagePositionPatient, Decimals(position, 3).c_str());
  }
  dataset.putAndInsertString(DCM_ImageOrientationPatient, Decimals(s.Orientation, 6).c_str());
  dataset.putAndInsertString(DCM_FrameOfReferenceUID, m_FrameOfReferenceUid.c_str());
  dataset.putAndInsertString(DCM_PositionReferenceIndicator, "");
  // Slice Location is the z coordinate of the first sample, and it is written only for
  // single-slice files.
  if (slice >= 0)
  {
    dataset.putAndInsertString(DCM_SliceLocation, Decimal(position[2]).c_str());
  }
  if (s.TimeFrames > 1)
  {
    // The trigger time grows with the frame; e.g. frame 3 with a step of 100 gives "300".
    dataset.putAndInsertString(DCM_TriggerTime, Decimal(frame * s.TriggerTimeStep).c_str());
    dataset.putAndInsertString(DCM_CardiacNumberOfImages, std::to_string(s.TimeFrames).c_str());
  }
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  // Only the multi-frame file declares the frame count and the spacing between its frames.
  if (slice < 0)
  {
    dataset.putAndInsertString(DCM_NumberOfFrames, std::to_string(s.Slices).c_str());
    dataset.putAndInsertString(DCM_SpacingBetweenSlices, Decimal(s.SliceSpacing).c_str());
  }
  dataset.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(s.Rows));
  dataset.putAndInsertUint16(DCM_Columns, static_cast<Uint16>(s.Columns));
  dataset.putAndInsertString(DCM_PixelSpacing, Decimals(s.PixelSpacing, 2).c_str());
  dataset.putAndInsertUint16(DCM_BitsAllocated, static_cast<Uint16>(s.BitsAllocated));
  dataset.putAndInsertUint16(DCM_BitsStored, static_cast<Uint16>(s.BitsStored));
  // High Bit is one below Bits Stored; e.g. 12 stored bits give 11.
  dataset.putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(s.BitsStored - 1));
  dataset.putAndInsertUint16(DCM_PixelRepresentation, s.Signed ? 1 : 0);
  if (s.WritePadding)
  {
    // The padding value's VR follows the pixel representation.
    if (s.Signed)
    {
      // The padding value is cast to the element's 16-bit type, so it must fit that range; the
      // default -2000 does.
      dataset.putAndInsertSint16(DCM_PixelPaddingValue, static_cast<Sint16>(s.PaddingValue));
    }
    else
    {
      dataset.putAndInsertUint16(DCM_PixelPaddingValue, static_cast<Uint16>(s.PaddingValue));
    }
  }
  const double window[2] = { 400, 2000 };
  dataset.putAndInsertString(DCM_WindowCenter, Decimal(window[0]).c_str());
  dataset.putAndInsertString(DCM_WindowWidth, Decimal(window[1]).c_str());
  dataset.putAndInsertString(DCM_RescaleIntercept, Decimal(s.RescaleIntercept).c_str());
  dataset.putAndInsertString(DCM_RescaleSlope, Decimal(s.RescaleSlope).c_str());
  // The rescale type is HU for CT and US for any other modality.
  dataset.putAndInsertString(DCM_RescaleType, s.Modality == "CT" ? "HU" : "US");
}

void qorDicomSeriesWriter::PutPixels(DcmItem &dataset,
                                     const float *values,
                                     int columns,
                                     int rows,
                                     int frames) const
{
  const Settings &s = m_Settings;
  const size_t count = static_cast<size_t>(columns) * rows * frames;
  // This is the range of the stored value; e.g. signed 12 bits give -2048 to 2047, and unsigned 16
  // bits give 0 to 65535.
  const long lowest = s.Signed ? -(1L << (s.BitsStored - 1)) : 0;
  const long highest = s.Signed ? (1L << (s.BitsStored - 1)) - 1 : (1L << s.BitsStored) - 1;
  // The scanned circle has half the shorter field side as its radius; 512 samples of 0.78125 mm
  // give 200 mm.
  const double radius = 0.5 * std::min(columns * s.PixelSpacing[1], rows * s.PixelSpacing[0]);
  std::vector<long> stored(count);
  for (size_t n = 0; n < count; ++n)
  {
    // The index is taken modulo the slice size, so every frame of a multi-frame buffer uses the
    // same circle around its own centre.
    const size_t inSlice = n % (static_cast<size_t>(columns) * rows);
    const double dx =
      (static_cast<double>(inSlice % columns) - 0.5 * (columns - 1)) * s.PixelSpacing[1];
    const double dy =
      (static_cast<double>(inSlice / columns) - 0.5 * (rows - 1)) * s.PixelSpacing[0];
    if (s.WritePadding && dx * dx + dy * dy > radius * radius)
    {
      // Padding is stored as given, without rescaling or clamping.
      stored[n] = s.PaddingValue;
      continue;
    }
    // This inverts the rescale: stored = round((value - intercept) / slope). With intercept -1024
    // and slope 1, 0 HU stores 1024 and -1000 HU stores 24.
    const long value = std::lround((values[n] - s.RescaleIntercept) / s.RescaleSlope);
    stored[n] = std::clamp(value, lowest, highest);
  }
  if (s.BitsAllocated == 8)
  {
    // Narrowing to unsigned keeps the two's-complement bit pattern of negative samples; e.g. -2048
    // becomes 63488 as a 16-bit word.
    std::vector<Uint8> bytes(stored.begin(), stored.end());
    dataset.putAndInsertUint8Array(DCM_PixelData, bytes.data(), static_cast<unsigned long>(count));
  }
  else
  {
    std::vector<Uint16> words(stored.begin(), stored.end());
    dataset.putAndInsertUint16Array(DCM_PixelData, words.data(), static_cast<unsigned long>(count));
  }
}

bool qorDicomSeriesWriter::WriteFile(const std::string &path,
                                     int slice,
                                     int frame,
                                     int instance,
                                     const float *values)
{
  DcmFileFormat file;
  DcmDataset &dataset = *file.getDataset();
  PutImage(dataset, slice, frame, instance);
  // A multi-frame file carries all slices as frames; any other file carries one.
  const int frames = slice < 0 ? m_Settings.Slices : 1;
  if (m_Settings.TransferSyntax == Syntax::Undecodable)
  {
    // A fragment that begins like a JPEG 2000 code stream and goes on with bytes nobody can
    // decode; no encoder is needed to write it.
    auto sequence = std::make_unique<DcmPixelSequence>(DCM_PixelSequenceTag);
    // Encapsulated pixel data starts with an offset-table item, left empty here, before the
    // fragments.
    sequence->insert(new DcmPixelItem(DCM_PixelItemTag));
    auto *fragment = new DcmPixelItem(DCM_PixelItemTag);
    std::vector<Uint8> bytes(64, 0x5a);
    bytes[0] = 0xff;
    bytes[1] = 0x4f;
    bytes[2] = 0xff;
    bytes[3] = 0x51;
    fragment->putUint8Array(bytes.data(), static_cast<unsigned long>(bytes.size()));
    sequence->insert(fragment);
    auto *pixels = new DcmPixelData(DCM_PixelData);
    // Setting the original representation as JPEG 2000 marks the fragments as already encoded, so
    // Save writes them as they are.
    pixels->putOriginalRepresentation(EXS_JPEG2000LosslessOnly, nullptr, sequence.release());
    dataset.insert(pixels, true);
  }
  else
  {
    PutPixels(dataset, values, m_Settings.Columns, m_Settings.Rows, frames);
  }
  // The customizer runs after the pixel data is set, so it can change any element. It is called
  // from the worker threads at the same time as other files are written.
  if (m_Customizer)
  {
    m_Customizer(dataset, slice, frame);
  }
  return Save(file, path);
}

bool qorDicomSeriesWriter::Save(DcmFileFormat &file, const std::string &path)
{
  const E_TransferSyntax syntax = DcmSyntax(m_Settings.TransferSyntax);
  DcmDataset *dataset = file.getDataset();
  // The JPEG and JPEG-LS syntaxes take these encoder parameters; RLE and the uncompressed syntaxes
  // go on with none.
  const DJ_RPLossless jpegLossless;
  const DJ_RPLossy jpegLossy(90);
  const DJLSRepresentationParameter jpegLS(2, OFTrue);
  const DcmRepresentationParameter *parameters = nullptr;
  switch (m_Settings.TransferSyntax)
  {
    case Syntax::JpegLossless:
      parameters = &jpegLossless;
      break;
    case Syntax::JpegBaseline:
      parameters = &jpegLossy;
      break;
    case Syntax::JpegLS:
      parameters = &jpegLS;
      break;
    default:
      break;
  }
  // The hand-made JPEG 2000 fragments skip the re-encoding step.
  if (m_Settings.TransferSyntax != Syntax::Undecodable)
  {
    const OFCondition encoded = dataset->chooseRepresentation(syntax, parameters);
    // Encoding can appear to succeed while the data set still cannot be written in the target
    // syntax, hence the second check.
    if (encoded.bad() || !dataset->canWriteXfer(syntax))
    {
      Fail("Cannot encode " + path + ": " + encoded.text());
      return false;
    }
  }
  const OFCondition saved = file.saveFile(path.c_str(), syntax);
  if (saved.bad())
  {
    Fail("Cannot write " + path + ": " + saved.text());
    return false;
  }
  return true;
}

bool qorDicomSeriesWriter::WriteLocalizer(const std::string &folder)
{
  if (!CheckSettings())
  {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  DcmFileFormat file;
  DcmDataset &dataset = *file.getDataset();
  // The localizer starts from the header of slice 0, then replaces its series, image type,
  // orientation and row count.
  PutImage(dataset, 0, 0, 1);
  const Settings &s = m_Settings;
  const int rows = std::max(1, s.Rows / 2);
  // The rows run along x and the columns run towards the feet (-z), which gives a coronal view.
  const double coronal[6] = { 1, 0, 0, 0, 0, -1 };
  dataset.putAndInsertString(DCM_SeriesInstanceUID, NewUid(SITE_SERIES_UID_ROOT).c_str());
  dataset.putAndInsertString(DCM_SeriesNumber, "1");
  dataset.putAndInsertString(DCM_SeriesDescription, "TOPOGRAM");
  dataset.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\LOCALIZER");
  dataset.putAndInsertString(DCM_ScanOptions, "SCOUT");
  dataset.putAndInsertString(DCM_ImageOrientationPatient, Decimals(coronal, 6).c_str());
  dataset.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(rows));
  // The axial slice location of slice 0 would not describe this image.
  dataset.findAndDeleteElement(DCM_SliceLocation);
  // A projection: dense in the middle, air at the edges.
  std::vector<float> values(static_cast<size_t>(s.Columns) * rows);
  for (int j = 0; j < rows; ++j)
  {
    for (int i = 0; i < s.Columns; ++i)
    {
      // x is the distance from the middle, scaled so that ±1 lies at 40% of the width. For 512
      // columns, i = 358 gives x ≈ 0.498 and a value of about 301, and beyond |x| = 1 the value is
      // air at -1000.
      const double x = (i - 0.5 * s.Columns) / (0.4 * s.Columns);
      values[static_cast<size_t>(j) * s.Columns + i] =
        static_cast<float>(std::abs(x) < 1.0 ? 400.0 * (1.0 - x * x) : -1000.0);
    }
  }
  PutPixels(dataset, values.data(), s.Columns, rows, 1);
  // The localizer is saved in the same transfer syntax as the series.
  return Save(file, folder + "/LOCALIZER.dcm");
}

bool qorDicomSeriesWriter::WriteNonDicomFiles(const std::string &folder)
{
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The temporary stream is closed at the end of the statement.
  std::ofstream(folder + "/README.txt") << "Synthetic CT made for demonstration and tests.\n";
  std::ofstream log(folder + "/scanner.log", std::ios::binary);
  // The fixed seed writes the same 4096 binary bytes on every run.
  std::mt19937 random(7u);
  for (int i = 0; i < 4096; ++i)
  {
    log.put(static_cast<char>(random() & 0xff));
  }
  // Opening a stream for output creates the file empty.
  std::ofstream(folder + "/EMPTY");
  // The result depends only on the state of the log stream.
  if (!log)
  {
    Fail("Cannot write into " + folder);
    return false;
  }
  return true;
}
