#ifndef qorOpImporterVTK_h
#define qorOpImporterVTK_h

#include "qorOp.h"

/**
  Reads one VTK legacy file and makes a node of the kind that fits its data: a landmark
  cloud, polyline, surface, image, grey or RGB volume, mesh, or else a generic node. The
  node is named after the file, marked as data read from outside ("VME_NATURE" =
  "NATURAL") and goes under the operation's input. The file gets the check of the project's
  data files before the reader reads it, and the data read must hold together and be finite;
  anything else is refused with the file's name and the reason.
*/
class qorOpImporterVTK : public qorOp
{
  qorTypeMacro(qorOpImporterVTK, qorOp);

public:
  /** Labelled "VTKImporter". */
  qorOpImporterVTK();
  explicit qorOpImporterVTK(const char *label);

  /** The same label and file. */
  std::unique_ptr<qorOp> Copy() override;
  /** Any node. */
  bool Accept(qorVME *) override { return true; }
  /** Asks for a file when none is set, imports it and ends with OK, or with cancel. */
  void OpRun() override;
  /** Only tells the listener the result. */
  void OpStop(int result) override;

  /**
    Reads the file and puts the new node under the input; QOR_OK, or QOR_ERROR after telling
    the user that the file cannot be imported.
  */
  virtual int ImportVTK();

  ///@{
  /** The file to import (default: none, which makes the run ask for one). */
  void SetFileName(const char *file) { m_File = file; }
  const qorString &GetFileName() const { return m_File; }
  ///@}

private:
  qorString m_File;
  /** Where the file chooser opens. */
  qorString m_FileDir;
};

#endif
