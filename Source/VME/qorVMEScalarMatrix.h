#ifndef qorVMEScalarMatrix_h
#define qorVMEScalarMatrix_h

#include "qorIds.h"
#include "qorVMEGenericAbstract.h"

template<class T>
class vnl_matrix;

/**
  A node whose data item at each time stamp is a matrix of doubles, read as scalar arrays
  (its rows, or its columns). Its settings tell the output how to draw the matrix as a curve:
  what gives each coordinate (the time, the point's progress number or an array) and which
  array becomes the point scalars.
*/
class qorVMEScalarMatrix : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMEScalarMatrix, qorVMEGenericAbstract);

public:
  /** What gives a coordinate. */
  enum
  {
    USE_TIME = 0,
    USE_PROGRESS_NUMBER = 1,
    USE_SCALAR = 2
  };

  /** Whether a scalar array is a row or a column of the matrix. */
  enum
  {
    ROWS = 0,
    COLUMNS = 1
  };

  /** @name Module ids of the panel */
  ///@{
  static constexpr int ID_X_SCALAR_ID = MINID + 4;
  static constexpr int ID_X_TYPE = MINID + 5;
  static constexpr int ID_Y_SCALAR_ID = MINID + 6;
  static constexpr int ID_Y_TYPE = MINID + 7;
  static constexpr int ID_Z_SCALAR_ID = MINID + 8;
  static constexpr int ID_Z_TYPE = MINID + 9;
  static constexpr int ID_ACTIVE_SCALAR = MINID + 10;
  ///@}

  /** Stores a copy of the matrix at t, replacing an item at the same time; 0. */
  virtual qorResult SetData(const vnl_matrix<double> &matrix, double t);

  /** @name Arrays giving the coordinates; read back clamped to the current matrix */
  ///@{
  int GetXScalarId() { return ClampScalarId(m_XScalarId); }
  int GetYScalarId() { return ClampScalarId(m_YScalarId); }
  int GetZScalarId() { return ClampScalarId(m_ZScalarId); }
  void SetXScalarId(int id) { SetScalarId(m_XScalarId, id); }
  void SetYScalarId(int id) { SetScalarId(m_YScalarId, id); }
  void SetZScalarId(int id) { SetScalarId(m_ZScalarId, id); }
  ///@}

  /** @name What gives each coordinate, clamped to 0..2 (default: time, progress, scalar) */
  ///@{
  int GetXType() const { return m_XType; }
  int GetYType() const { return m_YType; }
  int GetZType() const { return m_ZType; }
  void SetXType(int type) { SetType(m_XType, type); }
  void SetYType(int type) { SetType(m_YType, type); }
  void SetZType(int type) { SetType(m_ZType, type); }
  ///@}

  /** @name The array mapped as point scalars; -1 (the default) for none */
  ///@{
  int GetActiveScalar() const { return m_ActiveScalar; }
  void SetActiveScalar(int scalar);
  ///@}

  /** @name Arrays are rows (0, the default) or columns (1) of the matrix */
  ///@{
  int GetScalarArrayOrientation() const { return m_ScalarArrayOrientationInMatrix; }
  void SetScalarArrayOrientation(int orientation);
  ///@}

  /** Negative times become 0; a new time rebuilds the output's curve. */
  void SetTimeStamp(double t) override;
  /** A scalar-matrix output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeScalarMatrix"); }

  /** The node, then its settings through the setters; 1 for another kind of node. */
  qorResult DeepCopy(qorVME *source) override;
  bool Equals(qorVME *node) override;

  /** The node panel and the rows of the curve's settings. */
  qorGUI *CreateGui() override;
  /** A changed type enables its id field. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of scalar-matrix and analog nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEScalarMatrix();

  /** Rebuilds the output's curve. */
  void InternalPreUpdate() override;
  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  /** Clamps the id to the last array of the current matrix, in the member too. */
  int ClampScalarId(int &id);
  void SetScalarId(int &member, int id);
  void SetType(int &member, int type);
  /** Enables each id field while its coordinate comes from an array. */
  void EnableScalarIdFields();
  void UpdateRepresentation();

  int m_XScalarId = 0;
  int m_YScalarId = 0;
  int m_ZScalarId = 0;
  int m_XType = USE_TIME;
  int m_YType = USE_PROGRESS_NUMBER;
  int m_ZType = USE_SCALAR;
  int m_ActiveScalar = -1;
  int m_ScalarArrayOrientationInMatrix = ROWS;
};

#endif
