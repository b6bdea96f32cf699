#ifndef jyuXDL1xDocument_h
#define jyuXDL1xDocument_h

#include "qorSmartPointer.h"
#include "qorStorable.h"
#include "qorUtility.h"

class qorTagArray;
class qorVME;
class qorVMERoot;

/**
  The content of a document of the first storage version, read into a node tree of today:
  old node classes become current ones, old material and meter tags become attributes, link
  nodes become links, and every node gets a new id. Writing such documents is refused.
*/
class jyuXDL1xDocument
  : public qorStorable
  , public qorUtility
{
public:
  ///@{
  /** The root the document is read into; not owned (default: none). */
  void SetRoot(qorVMERoot *root) { m_Root = root; }
  qorVMERoot *GetRoot() const { return m_Root; }
  ///@}

  /** Shows "Writing XDL 1.x files is not supported!" and answers 1. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Reads the root element "XDL" into the root; the root's initialisation answers. */
  qorResult InternalRestore(qorStorageElement *element) override;

  /**
    The target of a version-1 link path ("/XDL/VME[i]/VME[j]...", child indices over all
    children) below `start`; null, with an error or warning in the log, when there is none.
  */
  static qorVME *FindLinkTarget(qorVME *start, const char *path);

private:
  /**
    A node of the class the old type maps to, with everything below it; null on failure. The
    node is at `level` below the root; deeper than a tree may nest, nothing is read.
  */
  qorSmartPointer<qorVME> ReadNode(qorStorageElement *element, int level);
  /** The "TItem" children of a "TArray" element, as tags; 0. */
  int ReadTags(qorStorageElement *element, qorTagArray *tags);
  /** A "VItem" element as a data item of the node; 1 when an attribute is missing. */
  int ReadItem(qorStorageElement *element, qorVME *node);
  /** A "VMatrix" element into the node's matrix vector; 1 at the first matrix that fails. */
  int ReadMatrices(qorStorageElement *element, qorVME *node);
  /** Turns the tags "material" and "QOR_TOOL_VME", and a meter's tags, into attributes. */
  void ConvertTags(qorVME *node, const char *oldType);
  /** The old meter tags into the node's "MeterAttributes"; the link sub ids stay tags. */
  void ConvertMeterTags(qorVME *node);
  /** Makes the link nodes links of their parents and takes them out of the tree. */
  void ResolveLinkNodes();

  qorVMERoot *m_Root = nullptr;
  /** A data file or nodes of the document could not be read into the tree. */
  bool m_Lost = false;
};

#endif
