#ifndef qorBenchmarkDicom_h
#define qorBenchmarkDicom_h

#include "qorSmartPointer.h"

#include <cstdint>
#include <string>
#include <vector>

class qorVME;

/** What the DICOM rows share: our import of a series and the toolkit's read of it. */
namespace qorBenchmarkDicom
{
/** The files of a folder, in name order. */
std::vector<std::string> Files(const std::string &folder);

/** Bytes of the files together. */
std::uintmax_t Bytes(const std::vector<std::string> &files);

/** Ours: the folder scanned, its first series chosen and built into a grey volume. */
qorSmartPointer<qorVME> ImportVolume(const std::string &folder);

/**
  The anchor: the toolkit reading the series into memory, one file after the other: each file
  loaded, decoded to explicit little endian when `decode` is set, its pixel array taken, and
  kept, as a program that reads a series must. With `keep` false each file is dropped at once,
  which only parses.
*/
void ReadWithToolkit(const std::vector<std::string> &files, bool decode, bool keep = true);

/** Milliseconds the toolkit takes to parse (and decode) the files keeping nothing. */
double ParseWithToolkit(const std::vector<std::string> &files, bool decode);
} // namespace qorBenchmarkDicom

#endif
