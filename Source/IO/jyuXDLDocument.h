#ifndef jyuXDLDocument_h
#define jyuXDLDocument_h

#include "qorStorable.h"
#include "qorUtility.h"

class qorVMERoot;

/** The content of a project document: the node tree under the element "Root". */
class jyuXDLDocument
  : public qorStorable
  , public qorUtility
{
public:
  /** The root is not owned. */
  explicit jyuXDLDocument(qorVMERoot *root)
    : m_Root(root)
  {
  }

  qorVMERoot *GetRoot() const { return m_Root; }

  /** The element "Root" with the root's Type and content; 1 when it could not be made. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Refills the root in place from "Root" and initializes it, which resolves the links. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorVMERoot *m_Root;
};

#endif
