#ifndef qorMaterialLibrary_h
#define qorMaterialLibrary_h

#include "qorStorableMaterialLibrary.h"
#include "qorString.h"

/**
  The user's library of named surface materials, shared by all projects and kept in
  "mat_library.xml" in the user's data folder. The library holds one reference on each of its
  materials. It is filled from the file on request and written back only on request; an empty
  library is filled with the built-in materials.
*/
class qorMaterialLibrary
{
public:
  using MaterialList = qorStorableMaterialLibrary::MaterialList;

  /** An empty library over the file in the user's data folder. */
  qorMaterialLibrary();
  qorMaterialLibrary(const qorMaterialLibrary &) = delete;
  qorMaterialLibrary &operator=(const qorMaterialLibrary &) = delete;

  /** The library file, fixed when the library is made. */
  const char *GetFileName() const { return m_FileName.GetCStr(); }

  ///@{
  /** The materials in library order. */
  MaterialList &GetMaterials() { return m_Materials; }
  const MaterialList &GetMaterials() const { return m_Materials; }
  ///@}

  /**
    Replaces the materials by those of the file. Without a file nothing changes (0). Otherwise
    the storage's error code: the storage reports what failed, and the library keeps what was
    read before the failure.
  */
  int Load();
  /**
    Writes the materials over the file, making its folder first; 0 on success. An empty library
    writes nothing and leaves an existing file as it is (0).
  */
  int Save();
  /** Releases every material. */
  void Clear();
  /** Replaces the materials by the built-in ones. */
  void CreateDefaultLibrary();

private:
  qorString m_FileName;
  MaterialList m_Materials;
};

#endif
