#ifndef qorStorableMaterialLibrary_h
#define qorStorableMaterialLibrary_h

#include "qorObject.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"

#include <vector>

class jyaMaterial;

/**
  The document of the material library file: the materials of a list it does not own, stored
  as the object vector "MaterialLib" of "Item" elements. A new one has no list and must be given
  one before it is stored or restored.
*/
class qorStorableMaterialLibrary
  : public qorObject
  , public qorStorable
{
  qorTypeMacro(qorStorableMaterialLibrary, qorObject);

public:
  using MaterialList = std::vector<qorSmartPointer<jyaMaterial>>;

  ///@{
  /** The list stored and restored; not owned (default: none). */
  void SetMaterials(MaterialList *materials) { m_Materials = materials; }
  MaterialList *GetMaterials() const { return m_Materials; }
  ///@}

  /** Every material of the list as an "Item" of "MaterialLib"; 0 on success. */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Appends the materials of the "Item" elements in file order. An item of another type is
    skipped before anything is made of it. 1 when "MaterialLib" is missing, a material cannot
    be read or the items disagree with their count; what was read is kept.
  */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorStorableMaterialLibrary() = default;

  MaterialList *m_Materials = nullptr;
};

#endif
