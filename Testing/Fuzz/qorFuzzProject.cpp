// A project as it is opened and saved again: the input is the document, then data files,
// each after a line "@@FILE <name>".
#include "qorFuzzHelpers.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorVMEFactory.h"
#include "qorVMEGeneric.h"
#include "qorVMEItem.h"
#include "qorVMEIterator.h"
#include "qorVMERoot.h"
#include "qorVMESlicer.h"
#include "qorVMEStorage.h"
#include "qorVMEVolumeGray.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>

#include <cstdio>
#include <memory>

namespace
{
const std::string FileMarker = "\n@@FILE ";

/** Writes the document and the data files of one input into the working folder. */
void Unpack(const std::string &input)
{
  size_t end = input.find(FileMarker);
  qorFuzzWrite(qorFuzzWork() / "doc.xdl", input.substr(0, end));
  while (end != std::string::npos)
  {
    const size_t nameStart = end + FileMarker.size();
    const size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string::npos)
    {
      return;
    }
    const std::string name = input.substr(nameStart, nameEnd - nameStart);
    end = input.find(FileMarker, nameEnd);
    const std::string content =
      input.substr(nameEnd + 1, end == std::string::npos ? std::string::npos : end - nameEnd - 1);
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..")
    {
      qorFuzzWrite(qorFuzzWork() / name, content);
    }
  }
}

/** Every data item of the tree is loaded and measured. */
void Touch(qorVMERoot *root)
{
  const std::unique_ptr<qorVMEIterator> iterator = root->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    node->GetOutput();
    auto *generic = qorVMEGenericAbstract::SafeDownCast(node);
    qorDataVector *vector = generic ? generic->GetDataVector() : nullptr;
    for (int i = 0; vector && i < vector->GetNumberOfItems(); ++i)
    {
      if (qorVMEItem *item = vector->GetItemByIndex(i))
      {
        item->UpdateData();
        item->GetBounds();
      }
    }
  }
}

/** Stores the project and writes it, document and data files, as the seed `seed`. */
void WriteSeed(qorVMEStorage *storage, const std::filesystem::path &seed)
{
  if (storage->Store() != 0)
  {
    std::fprintf(stderr, "qorFuzzProject: the seed %s could not be stored\n", seed.c_str());
  }
  storage->Delete();
  std::string input = qorFuzzRead(qorFuzzWork() / "doc.xdl");
  for (const auto &entry : std::filesystem::directory_iterator(qorFuzzWork()))
  {
    if (entry.path().filename() != "doc.xdl")
    {
      input += FileMarker + entry.path().filename().string() + "\n" + qorFuzzRead(entry.path());
    }
  }
  qorFuzzWrite(seed, input);
  qorFuzzClean();
}

/** A new project in the working folder. */
qorVMEStorage *NewSeedProject()
{
  qorFuzzClean();
  qorVMEStorage *storage = qorVMEStorage::New();
  storage->SetURL((qorFuzzWork() / "doc.xdl").c_str());
  return storage;
}

/**
  One node of every kind the node factory makes, each with a material, and a slicer cutting
  a volume: the stored fields of every kind, materials among them, are there to be changed.
*/
void WriteKindSeeds(const std::filesystem::path &seeds, vtkImageData *image)
{
  for (const std::string &name : qorVMEFactory::GetInstance()->GetClassOverrideNames())
  {
    qorObject *made = qorObjectFactory::CreateInstance(name.c_str());
    qorVME *node = qorVME::SafeDownCast(made);
    if (!node || name == "qorVMERoot" || !node->GetVisibleToTraverse())
    {
      if (made)
      {
        made->Delete();
      }
      continue;
    }
    qorVMEStorage *storage = NewSeedProject();
    node->SetName(name.c_str());
    if (storage->GetRoot()->AddChild(node) != 0)
    {
      // A kind that lives only under nodes of another kind.
      node->Delete();
      storage->Delete();
      continue;
    }
    node->GetOrMakeAttribute<jyaMaterial>("MaterialAttributes")->m_Representation = 1;
    WriteSeed(storage, seeds / ("kind-" + name));
  }
  qorVMEStorage *storage = NewSeedProject();
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("volume");
  static_cast<void>(storage->GetRoot()->AddChild(volume));
  static_cast<void>(volume->SetData(image, 0));
  qorVMESlicer *slicer = qorVMESlicer::New();
  slicer->SetName("slicer");
  static_cast<void>(storage->GetRoot()->AddChild(slicer));
  slicer->SetSlicedVME(volume);
  WriteSeed(storage, seeds / "slicer");
}

/** The seed projects: per-item files, an archive, encrypted data, several data kinds. */
void WriteSeeds(const std::filesystem::path &seeds)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  vtkNew<vtkImageData> image;
  image->SetDimensions(3, 2, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  vtkNew<vtkUnstructuredGrid> grid;
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 4; ++i)
  {
    points->InsertNextPoint(i & 1, (i >> 1) & 1, i == 3);
  }
  grid->SetPoints(points);
  const vtkIdType tetra[4] = { 0, 1, 2, 3 };
  grid->InsertNextCell(VTK_TETRA, 4, tetra);

  int number = 0;
  for (int crypting : { 0, 1 })
  {
    for (int items : { 1, 2 })
    {
      qorVMEStorage *storage = NewSeedProject();
      qorVMEGeneric *node = qorVMEGeneric::New();
      node->SetName("node");
      qorFuzzCheck(storage->GetRoot()->AddChild(node), "adding the node");
      node->SetCrypting(crypting);
      qorFuzzCheck(node->SetData(sphere->GetOutput(), 0), "the surface");
      if (items > 1)
      {
        qorFuzzCheck(node->SetData(image, 1), "the image");
        qorFuzzCheck(node->SetData(grid, 2), "the grid");
      }
      WriteSeed(storage, seeds / ("project" + std::to_string(number++)));
    }
  }
  WriteKindSeeds(seeds, image);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Unpack(std::string(reinterpret_cast<const char *>(data), size));
  qorVMEStorage *storage = qorVMEStorage::New();
  storage->SetURL((qorFuzzWork() / "doc.xdl").c_str());
  if (storage->Restore() == 0)
  {
    Touch(storage->GetRoot());
    storage->SetURL((qorFuzzWork() / "copy.xdl").c_str());
    // A project that opened must save again or say why; either is fine here.
    static_cast<void>(storage->Store());
  }
  storage->Delete();
  qorFuzzClean();
  return 0;
}
