#ifndef qorRefSys_h
#define qorRefSys_h

#include "qorSmartPointer.h"

#include <vtkSmartPointer.h> // For the held renderer

#include <ostream>

class qorMatrix;
class qorTransform;
class qorTransformBase;
class qorVME;
class vtkMatrix4x4;
class vtkRenderer;

/**
  A reference frame in which transform behaviours read their axes: the world, a custom matrix,
  the absolute pose of a node or of its parent, or the view of a renderer. A frame that lacks
  what it needs (a node, a parent, a custom matrix) is the world frame.
*/
class qorRefSys
{
public:
  /** Frame types; any other value behaves like GLOBAL. */
  enum
  {
    CUSTOM = 0,
    GLOBAL,
    PARENT,
    LOCAL,
    VIEW
  };

  qorRefSys();
  virtual ~qorRefSys();
  qorRefSys(const qorRefSys &) = delete;
  qorRefSys &operator=(const qorRefSys &) = delete;

  /** Back to a GLOBAL frame with a new identity and no custom matrix, renderer or node. */
  void Reset();

  /** The matrix (shared, not copied) becomes the custom frame; null drops it. Type unchanged. */
  void SetTransform(qorMatrix *matrix);
  /** Like `SetTransform` with a new matrix adopting the VTK matrix; null drops it. */
  void SetMatrix(vtkMatrix4x4 *matrix);
  void SetTypeToCustom(qorMatrix *matrix);
  void SetTypeToCustomMatrix(vtkMatrix4x4 *matrix);

  ///@{
  /** The renderer whose camera names the view frame, held (default: none). */
  void SetRenderer(vtkRenderer *renderer);
  vtkRenderer *GetRenderer() const;
  ///@}
  void SetTypeToView(vtkRenderer *renderer);

  ///@{
  /** The node of the LOCAL and PARENT frames, held (default: none). */
  void SetVME(qorVME *node);
  qorVME *GetVME() const { return m_VME.Get(); }
  ///@}
  void SetTypeToLocal(qorVME *node);

  int GetType() const { return m_Type; }
  void SetType(int type) { m_Type = type; }

  /** The transform of the frame; never null. */
  qorTransformBase *GetTransform();
  /** The frame's matrix, brought up to date. */
  qorMatrix *GetMatrix();

  virtual void Print(std::ostream &os, const int tabs = 0);

protected:
  qorSmartPointer<qorTransform> m_Identity;
  qorSmartPointer<qorTransform> m_CustomTransform;
  vtkSmartPointer<vtkRenderer> m_Renderer;
  qorSmartPointer<qorVME> m_VME;
  int m_Type = GLOBAL;
};

#endif
