#ifndef qorVTKLegacyReader_h
#define qorVTKLegacyReader_h

#include <vtkSmartPointer.h>

#include <string>

class vtkDataSet;

/**
  Reads in one pass the volumes the items write most: a binary VTK legacy file (version 4.x)
  of structured points whose point data is one scalar array of 8-, 16- or 32-bit numbers or
  doubles, with the default lookup table. The values go straight from the file into the array
  and, while they are read, a second thread sums the file (MD5), so a large volume is read and
  its checksum known with the file read once. Every other file, and any file that departs from
  that form or ends early, is left to VTK's reader and the file check: ReadFile answers null.
*/
class qorVTKLegacyReader
{
public:
  /**
    The data set of the file, as VTK's structured points reader makes it; with `checksum`, the
    MD5 of the whole file goes into it. Null when the file is not of the form read here.
  */
  static vtkSmartPointer<vtkDataSet> ReadFile(const char *fileName, std::string *checksum);
};

#endif
