#ifndef qorVTKDataFileCheck_h
#define qorVTKDataFileCheck_h

#include <vtkSmartPointer.h>

#include <cstddef>
#include <string>

class vtkAlgorithm;
class vtkDataSet;

/**
  Checks a VTK legacy data file before and after VTK's reader reads it. The reader trusts the
  counts a file declares: it allocates what they say before it reads, and walks cell lists
  by the lengths they hold. So the file is walked first, section by section, and every
  declared count must fit into the bytes the file still has and every cell list must end
  where it says; afterwards the data set read must agree with itself (cell point ids in
  range, one value per point or cell). Each check answers the problem found, or an empty
  text when there is none.
*/
class qorVTKDataFileCheck
{
public:
  /** The file `fileName`. */
  static std::string CheckFile(const char *fileName);
  /** The file's bytes held in memory. */
  static std::string CheckText(const char *data, std::size_t size);
  /** The data set the reader made. */
  static std::string CheckDataSet(vtkDataSet *data);
  /**
    A data set read from outside the project: as CheckDataSet, and its points and coordinates
    must be finite, for views to frame it.
  */
  static std::string CheckImportedDataSet(vtkDataSet *data);
  /**
    Runs `reader` on data from outside the project and answers its output when it passes
    CheckImportedDataSet; else null, with the problem in `problem`. Damaged data makes a
    reader complain without setting its error code, so its complaints count as failure.
  */
  static vtkSmartPointer<vtkDataSet> ReadImported(vtkAlgorithm *reader, std::string &problem);
};

#endif
