#ifndef qorVTKLegacyWriter_h
#define qorVTKLegacyWriter_h

#include <string>

class vtkDataSet;

/**
  Writes a data set as a binary VTK legacy file of version 4.2, byte for byte what VTK's own
  writer of the data set's class writes, but each array in one piece rather than value by
  value, and sums the file (MD5) while it is written, so a large volume is written and summed
  in one pass. It takes image data, poly data, structured, rectilinear and unstructured grids
  whose arrays are plain numbers in one block of memory; for anything else (bit, string or
  split arrays, array metadata, polyhedra, other data set classes) CanWrite answers false and
  VTK's writer must write it.
*/
class qorVTKLegacyWriter
{
public:
  static bool CanWrite(vtkDataSet *data);
  /**
    Creates or replaces the file with the data set and `header` as its second line; the MD5
    of the bytes written goes into `checksum`. False, the file in an unknown state, on failure.
  */
  static bool WriteFile(vtkDataSet *data,
                        const char *header,
                        const char *fileName,
                        std::string &checksum);
  /** The file's bytes, appended to `text`. */
  static bool WriteText(vtkDataSet *data, const char *header, std::string &text);
};

#endif
