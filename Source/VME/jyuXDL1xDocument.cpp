/*
 * Reads a first-version XDL document into the node tree of a root given beforehand.
 * InternalRestore reads the root's name, item-id counter and tags, then builds each top-level
 * "VME" element through the recursive ReadNode, which maps the old class, reads tags (turning
 * material and meter tags into attributes), data items and matrices, and renames meter and prober
 * links. Once the whole tree is built, every node's id is updated, ResolveLinkNodes turns the
 * nodes tagged "zvlVMELink" into links of their parents, and the root is initialised. Any step
 * that drops content sets m_Lost, which at the end marks the storage error and the root's storage
 * as read in part.
 */
#include "jyuXDL1xDocument.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorDataVector.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorObjectFactory.h"
#include "qorResult.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorVMEGeneric.h"
#include "qorVMEItemVTK.h"
#include "qorVMEIterator.h"
#include "qorVMERoot.h"
#include "qorXMLStorage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
/** The current node class of each old node class. */
const char *XDL1xClassOf(const qorString &oldType)
{
  // Several old classes share one new class; aliases and links become plain generic nodes, and a
  // link is recognised later only by the "zvlVMELink" tag that ReadNode sets.
  static const struct
  {
    const char *OldType;
    const char *NewType;
  } table[] = {
    { "qorVMEGeneric", "qorVMEGeneric" },
    { "zvlVMEAlias", "qorVMEGeneric" },
    { "zvlVMELink", "qorVMEGeneric" },
    { "zvlVMEExternalData", "qorVMEExternalData" },
    { "zvlVMEGroup", "qorVMEGroup" },
    { "zvlVMESurface", "qorVMESurface" },
    { "zvlVMEGenericVolume", "qorVMEVolumeRGB" },
    { "zvlVMEGrayVolume", "qorVMEVolumeGray" },
    { "zvlVMELandmarkCloud", "qorVMELandmarkCloud" },
    { "zvlVMEDynamicLandmarkCloud", "qorVMELandmarkCloud" },
    { "zvlVMERigidLandmarkCloud", "qorVMELandmarkCloud" },
    { "zvlVMELandmark", "qorVMELandmark" },
    { "zvlVMEImage", "qorVMEImage" },
    { "zvlVMEMeter", "qorVMEMeter" },
    { "zvlVMEPointSet", "qorVMEPointSet" },
    { "zvlVMERefSys", "qorVMERefSys" },
    { "zvlVMEMaps", "qorVMEProber" },
    { "zvlVMESlicer", "qorVMESlicer" },
  };
  // Exact, case-sensitive lookup: an unlisted type gives null, which ReadNode reports as an
  // unknown VME type.
  for (const auto &row : table)
  {
    if (oldType == row.OldType)
    {
      return row.NewType;
    }
  }
  return nullptr;
}

/** The names links of meters and probers have today, and the tag holding a link's sub id. */
struct XDL1xLinkName
{
  const char *OldName;
  const char *NewName;
  const char *SubIdTag;
};

// Only these five names are renamed; the two rows with a null SubIdTag move no sub id from the
// parent into the link.
const XDL1xLinkName *XDL1xLinkNameOf(const char *oldName)
{
  static const XDL1xLinkName table[] = {
    { "StartLink", "StartVME", "ZVL_METER_START_VME_ID" },
    { "EndLink1", "EndVME1", "ZVL_METER_END_VME_1_ID" },
    { "EndLink2", "EndVME2", "ZVL_METER_END_VME_2_ID" },
    { "SurfaceLink", "Surface", nullptr },
    { "VolumeLink", "Volume", nullptr },
  };
  for (const XDL1xLinkName &row : table)
  {
    if (std::strcmp(oldName, row.OldName) == 0)
    {
      return &row;
    }
  }
  return nullptr;
}

/** The node's tags, without making a tag array for a node that has none. */
qorTagArray *XDL1xTagsOf(qorVME *node)
{
  // Null when the node has no "TagArray" attribute or it is of another class, so every caller
  // checks the result.
  return qorTagArray::SafeDownCast(node->GetAttribute("TagArray"));
}

/** A component of a tag truncated to a whole number, as old documents meant it. */
int XDL1xWholeNumber(const qorTagItem *tag, int index)
{
  return qorStorageElement::ToInteger(tag->GetValue(index));
}

/** Old tags are small: a count beyond this is a damaged document. */
constexpr int XDL1xMaxTagComponents = 100000;
} // namespace

qorResult jyuXDL1xDocument::InternalStore(qorStorageElement *)
{
  qorErrorMessage("Writing XDL 1.x files is not supported!");
  return QOR_ERROR;
}

qorResult jyuXDL1xDocument::InternalRestore(qorStorageElement *element)
{
  // Nothing is read without a root, and m_Lost keeps its old value.
  if (!m_Root)
  {
    qorErrorMacro("XDLImporter: no root to read the document into");
    return QOR_ERROR;
  }
  // Cleared first, so a loss from an earlier import cannot mark this one.
  m_Lost = false;
  // The nodes read are initialised with the root, once their links are known.
  m_Root->Shutdown();
  qorString name;
  if (element->GetAttribute("Name", name))
  {
    m_Root->SetName(name);
  }
  int maxItemId = 0;
  // Only a document that states MaxItemId overrides the root's counter.
  if (element->GetAttributeAsInteger("MaxItemId", maxItemId))
  {
    m_Root->SetMaxItemId(maxItemId);
    m_Root->Modified();
  }
  // Children other than "TArray" and "VME" are ignored; a node that fails to read or attach is
  // logged and the next sibling is still read.
  for (qorStorageElement *child : element->GetChildren())
  {
    if (qorString::Equals(child->GetName(), "TArray"))
    {
      ReadTags(child, m_Root->GetTagArray());
    }
    else if (qorString::Equals(child->GetName(), "VME"))
    {
      qorSmartPointer<qorVME> node = ReadNode(child, 1);
      if (!node || m_Root->AddChild(node) != QOR_OK)
      {
        qorErrorMacro("Error while restoring a VME (parent is the root)");
      }
    }
  }

  // Ids are updated on the finished tree before links are resolved, because ResolveLinkNodes
  // records target->GetId() for sub-id links.
  const std::unique_ptr<qorVMEIterator> iterator = m_Root->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    node->UpdateId();
  }
  ResolveLinkNodes();
  // The result is Initialize's own, so an import that lost data can still answer QOR_OK; the loss
  // shows only through the storage error code.
  const qorResult result = m_Root->Initialize();
  if (m_Lost)
  {
    // The tree lacks what the document holds: it fails the import and is not saved over a
    // document of its own.
    element->GetStorage()->SetErrorCode(qorXMLStorage::IO_OBJECTS_LOST);
    if (qorStorage *storage = m_Root->GetStorage())
    {
      storage->MarkReadInPart();
    }
  }
  return result;
}

// Links are set in one walk and the link nodes removed only after it, so the walk never runs over
// a tree that is being changed and the child indices in later paths still count the link nodes.
void jyuXDL1xDocument::ResolveLinkNodes()
{
  // Held while they are taken out: a link node may hold another one.
  std::vector<qorSmartPointer<qorVME>> linkNodes;
  const std::unique_ptr<qorVMEIterator> iterator = m_Root->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    qorTagArray *tags = XDL1xTagsOf(node);
    // A node counts as a link only if it is generic and carries the tag ReadNode sets for the old
    // type "zvlVMELink".
    if (!qorVMEGeneric::SafeDownCast(node) || !tags || !tags->IsTagPresent("zvlVMELink"))
    {
      continue;
    }
    // Collected before the target check, so a link whose path is missing or broken is still taken
    // out of the tree, just without setting a link.
    linkNodes.emplace_back(node);
    qorTagItem *path = tags->GetTag("VME_ALIAS_PATH");
    qorVME *target = path ? FindLinkTarget(m_Root, path->GetValue(0)) : nullptr;
    qorVME *holder = node->GetParent();
    if (!target || !holder)
    {
      continue;
    }
    // A missing SUBLINK_ID or one of -1 gives a plain link; any other value gives a sub-id link
    // under the link node's name, for example "StartVME" after ReadNode's renaming.
    qorTagItem *subId = tags->GetTag("SUBLINK_ID");
    if (subId && XDL1xWholeNumber(subId, 0) != -1)
    {
      holder->AddSubIdLink(node->GetName(), target->GetId(), XDL1xWholeNumber(subId, 0));
    }
    else
    {
      holder->SetLink(node->GetName(), target);
    }
  }
  for (qorVME *node : linkNodes)
  {
    // A node that cannot be taken out is only logged and stays in the tree.
    if (node->ReparentTo(nullptr) != QOR_OK)
    {
      qorErrorMacro("XDLImporter: cannot take the link node \"" << node->GetName()
                                                                << "\" out of the tree");
    }
  }
}

// Example: "/XDL/VME[1]/VME[0]/" goes to child 1 of `start`, then to that node's child 0, and the
// trailing "/" is accepted; "/XDL" alone answers `start` itself.
qorVME *jyuXDL1xDocument::FindLinkTarget(qorVME *start, const char *path)
{
  static const char top[] = "/XDL";
  static const char step[] = "/VME[";
  if (!start || !path || std::strncmp(path, top, std::strlen(top)) != 0)
  {
    return nullptr;
  }
  const char *rest = path + std::strlen(top);
  qorVME *node = start;
  while (std::strncmp(rest, step, std::strlen(step)) == 0)
  {
    const char *digits = rest + std::strlen(step);
    char *end = nullptr;
    // Base 10; "VME[-1]" parses but fails the range check below, giving the "Corrupted Link"
    // warning rather than a parse error.
    const long index = std::strtol(digits, &end, 10);
    if (end == digits)
    {
      qorErrorMacro("Error Parsing XPATH string");
      return nullptr;
    }
    // The index is checked against the node's child count before the closing ']' is checked, so an
    // index that is out of range is reported before a malformed bracket.
    node = index >= 0 && index < node->GetNumberOfChildren()
             ? node->GetChild(static_cast<int>(index))
             : nullptr;
    if (!node)
    {
      qorWarningMacro("Corrupted Link");
      return nullptr;
    }
    if (*end != ']')
    {
      qorErrorMacro("Error Parsing XPATH string");
      return nullptr;
    }
    rest = end + 1;
  }
  // After the last step only an empty rest or a single "/" is accepted; "/XDL/VME[0]x" fails here.
  if (*rest == '\0' || std::strcmp(rest, "/") == 0)
  {
    return node;
  }
  qorErrorMacro("Error Parsing XPATH string: \"" << rest << "\"");
  return nullptr;
}

qorSmartPointer<qorVME> jyuXDL1xDocument::ReadNode(qorStorageElement *element, int level)
{
  // The root's children are read at level 1, so a tree is cut off below qorVME::MaxTreeDepth
  // levels.
  if (level > qorVME::MaxTreeDepth)
  {
    // Stopped here, before the recursion can exhaust the stack.
    qorErrorMacro("XDLImporter: the nodes nest deeper than " << qorVME::MaxTreeDepth << " levels");
    m_Lost = true;
    return {};
  }
  qorString oldType;
  // An element without a type gives null with no message here; the caller logs the failure.
  if (!element->GetAttribute("Type", oldType))
  {
    return {};
  }
  const char *className = XDL1xClassOf(oldType);
  if (!className)
  {
    qorErrorMacro("Unknown VME type: \"" << oldType << "\"");
    return {};
  }
  qorObject *made = qorObjectFactory::CreateInstance(className);
  qorSmartPointer<qorVME> node = qorVME::SafeDownCast(made);
  if (!node)
  {
    // The factory may make an object that is not a VME; the smart pointer then holds nothing, so
    // the object is released here.
    if (made)
    {
      made->Delete();
    }
    qorErrorMacro("XDLImporter: cannot make a " << className << " for the VME type \"" << oldType
                                                << "\"");
    return {};
  }
  if (oldType == "zvlVMELink")
  {
    // This tag is what ResolveLinkNodes later looks for.
    node->GetTagArray()->SetTag("zvlVMELink", "1", qorTagItem::MISSING);
  }

  qorString name;
  // A node without a name is kept, but none of its tags, items, matrices or children are read.
  if (!element->GetAttribute("Name", name))
  {
    return node;
  }
  node->SetName(name);
  const bool linksRenamed = node->IsATypeName("qorVMEMeter") || node->IsATypeName("qorVMEProber");
  for (qorStorageElement *child : element->GetChildren())
  {
    const char *childName = child->GetName();
    if (qorString::Equals(childName, "TArray"))
    {
      ReadTags(child, node->GetTagArray());
      // Converted right after each tag block, so the attributes exist before any later child is
      // read.
      ConvertTags(node, oldType);
    }
    else if (qorString::Equals(childName, "VItem") || qorString::Equals(childName, "VMatrix"))
    {
      const int result =
        qorString::Equals(childName, "VItem") ? ReadItem(child, node) : ReadMatrices(child, node);
      // A failed item or matrix drops the whole node together with what was already read into it;
      // the caller logs it and goes on.
      if (result != 0)
      {
        qorErrorMacro("XDLImporter: error restoring VME-Item of node: \"" << name << "\"");
        return {};
      }
    }
    else if (qorString::Equals(childName, "VME"))
    {
      qorSmartPointer<qorVME> subNode = ReadNode(child, level + 1);
      if (!subNode)
      {
        qorErrorMacro("XDLImporter: error restoring child VME (parent=\"" << name << "\")");
        continue;
      }
      qorTagArray *subTags = XDL1xTagsOf(subNode);
      const XDL1xLinkName *link = XDL1xLinkNameOf(subNode->GetName());
      // Example: a meter's child "StartLink" tagged as a link becomes "StartVME", and the meter's
      // "ZVL_METER_START_VME_ID" value moves into the child's "SUBLINK_ID". The meter's "TArray"
      // must come before the child in the document, or the sub id is not found.
      if (linksRenamed && link && subTags && subTags->IsTagPresent("zvlVMELink"))
      {
        subNode->SetName(link->NewName);
        qorTagArray *tags = XDL1xTagsOf(node);
        qorTagItem *subId = link->SubIdTag && tags ? tags->GetTag(link->SubIdTag) : nullptr;
        if (subId)
        {
          subTags->SetTag("SUBLINK_ID", subId->GetValue(0), qorTagItem::MISSING);
          tags->DeleteTag(link->SubIdTag);
        }
      }
      if (node->AddChild(subNode) != QOR_OK)
      {
        qorErrorMacro("XDLImporter: error restoring child VME (parent=\"" << name << "\")");
      }
    }
  }
  return node;
}

int jyuXDL1xDocument::ReadTags(qorStorageElement *element, qorTagArray *tags)
{
  for (qorStorageElement *itemElement : element->GetChildren())
  {
    qorString tagName;
    qorString typeText;
    int components = 0;
    if (!qorString::Equals(itemElement->GetName(), "TItem") ||
        !itemElement->GetAttributeAsInteger("Mult", components) ||
        !itemElement->GetAttribute("Tag", tagName) || !itemElement->GetAttribute("Type", typeText))
    {
      continue;
    }
    // Counts below 0 or above XDL1xMaxTagComponents skip the whole tag.
    if (components < 0 || components > XDL1xMaxTagComponents)
    {
      qorErrorMacro("XDLImporter: skipped the tag \"" << tagName << "\" of " << components
                                                      << " components");
      continue;
    }
    // Components the document declares but does not hold are not made.
    const int held = static_cast<int>(itemElement->GetChildren().size());
    // Example: Mult="5" with three child elements makes a tag of three components.
    if (components > held)
    {
      qorWarningMacro("XDLImporter: the tag \"" << tagName << "\" declares " << components
                                                << " components but holds " << held);
      components = held;
    }
    // A type text other than the three keywords is read as a number.
    int type = qorStorageElement::ToInteger(typeText);
    if (typeText == "NUM")
    {
      type = qorTagItem::NUMERIC;
    }
    else if (typeText == "STR")
    {
      type = qorTagItem::STRING;
    }
    else if (typeText == "MIS")
    {
      type = qorTagItem::MISSING;
    }
    qorTagItem tag;
    tag.SetName(tagName);
    tag.SetNumberOfComponents(components);
    int index = 0;
    // The index advances only for "TC" children, so values are stored in document order with other
    // elements skipped.
    for (qorStorageElement *component : itemElement->GetChildren())
    {
      if (!qorString::Equals(component->GetName(), "TC"))
      {
        qorErrorMacro("Error parning a TItem element inside a TagArray: expected <TC> sub element, "
                      "found <"
                      << component->GetName() << ">");
        continue;
      }
      qorString text;
      // A component that cannot be read stays empty, as an empty one does.
      qorMayFail({ component->RestoreText(text) });
      tag.SetValue(text, index++);
    }
    tag.SetType(type);
    tags->SetTag(tag);
  }
  return 0;
}

void jyuXDL1xDocument::ConvertTags(qorVME *node, const char *oldType)
{
  qorTagArray *tags = node->GetTagArray();
  // Component 0 is the name, 1 to 15 follow the order of `fields`; a five-component tag sets the
  // name, the three ambient values and the ambient intensity.
  if (qorTagItem *tag = tags->GetTag("material"))
  {
    jyaMaterial *material = node->GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
    // Components by index; a short tag leaves the later fields as they were.
    double *fields[] = { nullptr,
                         &material->m_Ambient[0],
                         &material->m_Ambient[1],
                         &material->m_Ambient[2],
                         &material->m_AmbientIntensity,
                         &material->m_Diffuse[0],
                         &material->m_Diffuse[1],
                         &material->m_Diffuse[2],
                         &material->m_DiffuseIntensity,
                         &material->m_Specular[0],
                         &material->m_Specular[1],
                         &material->m_Specular[2],
                         &material->m_SpecularIntensity,
                         &material->m_SpecularPower,
                         &material->m_Opacity,
                         &material->m_Representation };
    const int count = tag->GetNumberOfComponents();
    if (count > 0)
    {
      material->m_MaterialName = tag->GetValue(0);
    }
    for (int i = 1; i < count && i < static_cast<int>(std::size(fields)); ++i)
    {
      *fields[i] = tag->GetValueAsDouble(i);
    }
    // Component 15 is first stored by the loop and then replaced here by its truncated whole
    // number.
    if (count > 15)
    {
      material->m_Representation = XDL1xWholeNumber(tag, 15);
    }
    material->UpdateProp();
    tags->DeleteTag("material");
  }
  // Dropped without making any attribute.
  tags->DeleteTag("QOR_TOOL_VME");
  // Only the old meter class is converted; a prober's tags are left as read.
  if (std::strcmp(oldType, "zvlVMEMeter") == 0)
  {
    ConvertMeterTags(node);
  }
}

void jyuXDL1xDocument::ConvertMeterTags(qorVME *node)
{
  qorTagArray *tags = node->GetTagArray();
  jyaMeter *meter = node->GetOrMakeAttribute<jyaMeter>("MeterAttributes");
  // Whole-number settings are truncated, the others taken as read.
  const struct
  {
    const char *Tag;
    int *Whole;
    double *Value;
  } fields[] = {
    { "ZVL_METER_TYPE", &meter->m_MeterMode, nullptr },
    { "ZVL_METER_COLOR_MODE", &meter->m_ColorMode, nullptr },
    { "ZVL_METER_MEASURE_TYPE", &meter->m_MeasureType, nullptr },
    { "ZVL_METER_REPRESENTATION", &meter->m_Representation, nullptr },
    { "ZVL_METER_TUBE_CAPPING", &meter->m_Capping, nullptr },
    { "ZVL_METER_EVENT_THRESHOLD", &meter->m_GenerateEvent, nullptr },
    { "ZVL_METER_INIT_MEASURE", nullptr, &meter->m_InitMeasure },
    { "ZVL_METER_LABEL_VISIBILITY", &meter->m_LabelVisibility, nullptr },
    { "ZVL_METER_RADIUS", nullptr, &meter->m_TubeRadius },
  };
  // Each tag that is present is copied into the attribute and removed; absent tags leave the
  // attribute's values unchanged.
  for (const auto &field : fields)
  {
    qorTagItem *tag = tags->GetTag(field.Tag);
    if (!tag)
    {
      continue;
    }
    if (field.Whole)
    {
      *field.Whole = XDL1xWholeNumber(tag, 0);
    }
    else
    {
      *field.Value = tag->GetValueAsDouble(0);
    }
    tags->DeleteTag(field.Tag);
  }
  if (qorTagItem *tag = tags->GetTag("ZVL_METER_DELTA_PERCENT"))
  {
    meter->m_DeltaPercent = XDL1xWholeNumber(tag, 0);
    tags->DeleteTag("ZVL_METER_DELTA_PERCENT");
  }
  // The range takes components 0 and 1 of the tag.
  if (qorTagItem *tag = tags->GetTag("ZVL_METER_DISTANCE_RANGE"))
  {
    meter->m_DistanceRange[0] = tag->GetValueAsDouble(0);
    meter->m_DistanceRange[1] = tag->GetValueAsDouble(1);
    tags->DeleteTag("ZVL_METER_DISTANCE_RANGE");
  }
}

int jyuXDL1xDocument::ReadItem(qorStorageElement *element, qorVME *node)
{
  double timeStamp = 0;
  qorString dataType;
  int id = 0;
  qorString dataFile;
  // All four attributes are required; a missing one answers 1, which drops the node, but does not
  // set m_Lost.
  if (!element->GetAttributeAsDouble("TimeStamp", timeStamp) ||
      !element->GetAttribute("DataType", dataType) || !element->GetAttributeAsInteger("Id", id) ||
      !element->GetAttribute("DataFile", dataFile))
  {
    return 1;
  }
  // The document names its data files; only files beside it are read. The node is dropped
  // with its data, which the tree then lacks.
  if (!qorXMLStorage::IsBareName(dataFile))
  {
    m_Lost = true;
    return 1;
  }
  qorSmartPointer<qorVMEItemVTK> item = qorVMEItemVTK::New();
  qorTagArray *tags = item->GetTagArray();
  if (qorStorageElement *tagsElement = element->FindNestedElement("TArray"))
  {
    ReadTags(tagsElement, tags);
  }
  // The node keeps the number itself, the item only whether it is non-zero.
  if (qorTagItem *crypting = tags->GetTag("ZVL_CRYPTING"))
  {
    const int flag = XDL1xWholeNumber(crypting, 0);
    node->SetCrypting(flag);
    item->SetCrypting(flag != 0);
    tags->DeleteTag("ZVL_CRYPTING");
  }
  if (qorTagItem *boundsTag = tags->GetTag("VTK_DATASET_BOUNDS"))
  {
    double bounds[6];
    // Takes the first six components as the bounds.
    for (int i = 0; i < 6; ++i)
    {
      bounds[i] = boundsTag->GetValueAsDouble(i);
    }
    item->SetBounds(bounds);
    tags->DeleteTag("VTK_DATASET_BOUNDS");
  }
  item->SetTimeStamp(timeStamp);
  item->SetId(id);
  item->Modified();
  item->SetURL(dataFile);
  item->SetDataType(dataType);

  qorVMEGeneric *generic = qorVMEGeneric::SafeDownCast(node);
  // For a node that is not generic the item is made and then discarded, and 0 is returned.
  if (!generic)
  {
    return 0;
  }
  // Read now, while the document's folder is known: the tree it goes into may be stored
  // anywhere.
  qorString localName;
  qorStorage *storage = element->GetStorage();
  // With no storage nothing is read. A file that cannot be found or read marks the loss, but the
  // item is still appended with its URL.
  if (storage && storage->ResolveInputURL(dataFile, localName) != 0)
  {
    qorErrorMacro("XDLImporter: cannot find the data file \"" << dataFile << "\"");
    m_Lost = true;
  }
  else if (storage && item->ReadDataFromFile(localName, 0) != 0)
  {
    qorErrorMacro("XDLImporter: cannot read the data file \"" << dataFile << "\"");
    m_Lost = true;
  }
  generic->GetDataVector()->AppendItem(item);
  // The data vector's crypting follows the item just appended.
  generic->GetDataVector()->SetCrypting(item->GetCrypting());
  return 0;
}

int jyuXDL1xDocument::ReadMatrices(qorStorageElement *element, qorVME *node)
{
  qorMatrixVector *poses = node->GetMatrixVector();
  // A node without a matrix vector ignores the element and succeeds.
  if (!poses)
  {
    return 0;
  }
  // The old poses are cleared first; a matrix that fails midway leaves those already appended and
  // answers 1, so ReadNode drops the node.
  poses->RemoveAllItems();
  for (qorStorageElement *child : element->GetChildren())
  {
    qorSmartPointer<qorMatrix> matrix = qorMatrix::New();
    if (child->RestoreMatrix(matrix) != QOR_OK)
    {
      return 1;
    }
    poses->AppendItem(matrix);
  }
  // A group also takes its pose at time 0 as its current matrix; the matrix is copied before being
  // handed over.
  if (node->IsATypeName("qorVMEGroup"))
  {
    if (qorMatrix *pose = poses->GetItemByTimeStamp(0))
    {
      const qorMatrix copy(*pose);
      node->SetMatrix(copy);
    }
  }
  return 0;
}
