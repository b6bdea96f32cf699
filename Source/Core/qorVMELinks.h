#ifndef qorVMELinks_h
#define qorVMELinks_h

#include "qorResult.h"
#include "qorString.h"

#include <map>
#include <vector>

class qorStorageElement;
class qorVME;

/**
  The links of a node, owned by it: its named links to other nodes, the back links that the
  holders of links with back link leave on it, and the links to elements of compound nodes
  read from a document and waiting for the tree. A link's target is observed, not held; the
  node passes on what it hears of a target leaving, coming back or going.
*/
class qorVMELinks
{
public:
  /** A named link to another node. */
  struct Link
  {
    int NodeId = -1;
    qorVME *Node = nullptr;
    int Type = 0; ///< 0 plain, 1 with a back link on the target
  };
  using LinkMap = std::map<qorString, Link>;

  struct BackLink
  {
    qorString Name;
    qorVME *Holder;
  };

  struct SubIdLink
  {
    qorString Name;
    int NodeId;
    int SubId;
  };

  explicit qorVMELinks(qorVME *owner)
    : m_Owner(owner)
  {
  }
  qorVMELinks(const qorVMELinks &) = delete;
  qorVMELinks &operator=(const qorVMELinks &) = delete;

  /** @name Links of the owner */
  ///@{
  void Set(const char *name, qorVME *node);
  void SetWithBackLink(const char *name, qorVME *node);
  /** Null without link, without target or while the target is out of a rooted tree. */
  qorVME *Get(const char *name);
  void Remove(const char *name);
  void RemoveAll();
  const LinkMap &GetLinks() const { return m_Links; }
  void AddSubIdLink(const char *name, int nodeId, int subId);
  const std::vector<SubIdLink> &GetSubIdLinks() const { return m_SubIdLinks; }
  /** Resolves links by id in the owner's tree and turns pending sub-element links into links. */
  void Resolve();
  ///@}

  /** @name Back links on the owner */
  ///@{
  void AddBackLink(const char *name, qorVME *holder);
  void RemoveBackLink(const char *name, qorVME *holder);
  void ClearBackLinks() { m_BackLinks.clear(); }
  const std::vector<BackLink> &GetBackLinks() const { return m_BackLinks; }
  ///@}

  /** @name What the owner heard of a target */
  ///@{
  /** The target left its tree: its links keep it, without id. */
  void TargetDetached(const void *target);
  /** The target is back in the owner's tree: its links take its id again. */
  void TargetAttached(const void *target);
  /** The target is gone: its links lose it. */
  void TargetDestroyed(const void *target);
  ///@}

  /** Writes the "Links" element of the owner's element. */
  void Store(qorStorageElement *element);
  /**
    Reads the "Links" element of the owner's element in place of the links held; QOR_ERROR when
    the count or an id is malformed.
  */
  qorResult Restore(qorStorageElement *element);

private:
  void ReleaseTarget(const qorString &name, Link &link);

  qorVME *const m_Owner;
  LinkMap m_Links;
  std::vector<BackLink> m_BackLinks;
  std::vector<SubIdLink> m_SubIdLinks;
};

#endif
