#ifndef qorPipeCompoundVolumeFixedScalars_h
#define qorPipeCompoundVolumeFixedScalars_h

#include "qorPipeCompoundVolume.h"

/**
  A compound volume pipe whose scalar page holds one fixed sub-pipe, made as soon as the page
  exists, without name, chooser or Close. The vector and tensor pages start with the fixed
  sub-pipe of their kind (none for tensors), and a later choice replaces it in place.
*/
class qorPipeCompoundVolumeFixedScalars : public qorPipeCompoundVolume
{
  qorAbstractTypeMacro(qorPipeCompoundVolumeFixedScalars, qorPipeCompoundVolume);

public:
  /** The scalar page's sub-pipe when it is of the fixed class; null otherwise. */
  virtual qorPipe *GetScalarPipe();
  /** @name The fixed sub-pipes' classes (null: none) */
  ///@{
  virtual const char *GetScalarPipeName() const = 0;
  virtual const char *GetVectorPipeName() const { return "qorPipeVectorFieldGlyphs"; }
  virtual const char *GetTensorPipeName() const { return nullptr; }
  ///@}

protected:
  qorPipeCompoundVolumeFixedScalars();
  ~qorPipeCompoundVolumeFixedScalars() override;

  bool AddScalarsPage() override;
  bool AddVectorsPage() override;
  bool AddTensorsPage() override;

private:
  /** Fixes the last entry to the class: no Close, no further page, no name. */
  void FixLastPage(const char *className);
};

#endif
