#ifndef qorPipeCompoundVolume_h
#define qorPipeCompoundVolume_h

#include "qorPipeCompound.h"

#include <vector>

/**
  Shows a volume through sub-pipes chosen on up to three kinds of page: one for its scalars,
  one for its vectors and one for its tensors, each offering the volume pipes of that kind.
  Pages are made only for nodes whose output is exactly a volume output; sub-pipes of one
  kind stack up on further pages. Sub-pipe classes that no factory registers are not offered.
*/
class qorPipeCompoundVolume : public qorPipeCompound
{
  qorTypeMacro(qorPipeCompoundVolume, qorPipeCompound);

public:
  /** The position of the class in the table; -1 when it is not there or either is null. */
  static int FindPipeIndex(const char *className, const qorGUIDynamicVP::PipeItem *table);

protected:
  qorPipeCompoundVolume();
  ~qorPipeCompoundVolume() override;

  void CreatePageTable() override;
  /** Appends an entry for volume outputs with the table; false for no table. */
  virtual bool AddPage(const char *name, const qorGUIDynamicVP::PipeItem *table);
  /** @name One entry each when the volume's point data has data of the kind */
  ///@{
  virtual bool AddScalarsPage();
  virtual bool AddVectorsPage();
  virtual bool AddTensorsPage();
  ///@}
  /** @name The offered sub-pipes of each kind that are registered; null when none is */
  ///@{
  virtual const qorGUIDynamicVP::PipeItem *GetScalarsVisualPipes();
  virtual const qorGUIDynamicVP::PipeItem *GetVectorsVisualPipes();
  virtual const qorGUIDynamicVP::PipeItem *GetTensorsVisualPipes();
  ///@}

private:
  /** The table's registered entries, kept by the pipe; null when none is. */
  const qorGUIDynamicVP::PipeItem *Offered(const qorGUIDynamicVP::PipeItem *table,
                                           std::vector<qorGUIDynamicVP::PipeItem> &kept);

  std::vector<qorGUIDynamicVP::PipeItem> m_ScalarPipes;
  std::vector<qorGUIDynamicVP::PipeItem> m_VectorPipes;
  std::vector<qorGUIDynamicVP::PipeItem> m_TensorPipes;
};

#endif
