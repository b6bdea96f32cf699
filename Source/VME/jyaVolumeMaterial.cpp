#include "jyaVolumeMaterial.h"

#include "qorLog.h"
#include "qorLutPreset.h"
#include "qorStorageElement.h"
#include "vtkVolumeProperty2.h"

#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

namespace
{
/** `prefix` and the index, as the stored entries of tables and functions are named. */
qorString jyaVolumeMaterialKey(const char *prefix, int index)
{
  qorString key;
  key.Printf("%s%d", prefix, index);
  return key;
}

/**
  A stored count of entries that each have an element of their own; -1 with a warning when
  it is missing, negative or beyond the element's children (a damaged document).
*/
int jyaVolumeMaterialRestoreCount(qorStorageElement *element, const char *name)
{
  int count = -1;
  if (element->RestoreInteger(name, count) != QOR_OK)
  {
    return -1;
  }
  if (count < 0 || count > static_cast<int>(element->GetChildren().size()))
  {
    qorWarningMacro("Volume material: " << count << " entries of " << name << " refused");
    return -1;
  }
  return count;
}

/** Stores the function's points as pairs (value, opacity) under `prefix` and the index. */
qorResult jyaVolumeMaterialStoreFunction(qorStorageElement *element,
                                         const char *prefix,
                                         vtkPiecewiseFunction *function)
{
  qorResult stored = QOR_OK;
  for (int i = 0; i < function->GetSize(); ++i)
  {
    double node[4];
    function->GetNodeValue(i, node);
    stored |= element->StoreDoubleArray(jyaVolumeMaterialKey(prefix, i).GetCStr(), node, 2);
  }
  return stored;
}

/** Adds the `count` stored pairs to the function; pairs that cannot be read are skipped. */
void jyaVolumeMaterialRestoreFunction(qorStorageElement *element,
                                      const char *prefix,
                                      int count,
                                      vtkPiecewiseFunction *function)
{
  for (int i = 0; i < count; ++i)
  {
    double pair[2];
    if (element->RestoreDoubleArrayByName(jyaVolumeMaterialKey(prefix, i).GetCStr(), pair, 2) == QOR_OK)
    {
      function->AddPoint(pair[0], pair[1]);
    }
  }
}
} // namespace

jyaVolumeMaterial::jyaVolumeMaterial()
  : m_ColorLut(vtkLookupTable::New())
  , m_OpacityTransferFunction(vtkPiecewiseFunction::New())
  , m_GradientTransferFunction(vtkPiecewiseFunction::New())
  , m_ColorTransferFunction(vtkColorTransferFunction::New())
  , m_VolumeProperty(vtkVolumeProperty::New())
  , m_VolumeProperty2(vtkVolumeProperty2::New())
{
  m_Name = "VolumeMaterialAttributes";
  // Preset 4 is the grey table.
  qorLutPreset(4, m_ColorLut);
  m_NumValues = static_cast<int>(m_ColorLut->GetNumberOfTableValues());
}

jyaVolumeMaterial::~jyaVolumeMaterial()
{
  m_ColorLut->Delete();
  m_VolumeProperty2->Delete();
  m_OpacityTransferFunction->Delete();
  m_GradientTransferFunction->Delete();
  m_ColorTransferFunction->Delete();
  m_VolumeProperty->Delete();
}

qorResult jyaVolumeMaterial::DeepCopy(const qorAttribute *other)
{
  const jyaVolumeMaterial *source = dynamic_cast<const jyaVolumeMaterial *>(other);
  if (!source || source == this)
  {
    return source ? QOR_OK : QOR_ERROR;
  }
  if (Superclass::DeepCopy(other) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_MaterialName = source->m_MaterialName;
  m_Level_LUT = source->m_Level_LUT;
  m_Window_LUT = source->m_Window_LUT;
  for (int i = 0; i < 2; ++i)
  {
    m_HueRange[i] = source->m_HueRange[i];
    m_SaturationRange[i] = source->m_SaturationRange[i];
    m_TableRange[i] = source->m_TableRange[i];
  }
  m_GammaCorrection = source->m_GammaCorrection;
  m_NumValues = source->m_NumValues;
  m_InterpolationType = source->m_InterpolationType;
  m_Shade = source->m_Shade;
  // A copied volume is drawn as its source is.
  m_OpacityTransferFunction->DeepCopy(source->m_OpacityTransferFunction);
  m_GradientTransferFunction->DeepCopy(source->m_GradientTransferFunction);
  m_ColorTransferFunction->DeepCopy(source->m_ColorTransferFunction);
  UpdateProp();
  // A copy equals its source, also when the source's window and level were never derived from
  // its range (a new or a restored material).
  m_Level_LUT = source->m_Level_LUT;
  m_Window_LUT = source->m_Window_LUT;
  return QOR_OK;
}

bool jyaVolumeMaterial::Equals(const qorAttribute *other) const
{
  const jyaVolumeMaterial *material = dynamic_cast<const jyaVolumeMaterial *>(other);
  if (!material || !Superclass::Equals(other))
  {
    return false;
  }
  // Within the 16 digits a document keeps, as poses compare.
  const jyaVolumeMaterial &m = *material;
  return m_MaterialName == m.m_MaterialName && qorEquals(m_Level_LUT, m.m_Level_LUT) &&
         qorEquals(m_Window_LUT, m.m_Window_LUT) && qorEquals(m_HueRange, m.m_HueRange, 2) &&
         qorEquals(m_SaturationRange, m.m_SaturationRange, 2) &&
         qorEquals(m_TableRange, m.m_TableRange, 2) &&
         qorEquals(m_GammaCorrection, m.m_GammaCorrection) &&
         m_InterpolationType == m.m_InterpolationType && m_Shade == m.m_Shade &&
         m_NumValues == m.m_NumValues;
}

void jyaVolumeMaterial::UpdateProp()
{
  m_VolumeProperty->SetScalarOpacity(0, m_OpacityTransferFunction);
  m_VolumeProperty->SetGradientOpacity(0, m_GradientTransferFunction);
  m_VolumeProperty->SetColor(0, m_ColorTransferFunction);
  m_VolumeProperty->SetInterpolationType(m_InterpolationType);
  m_VolumeProperty->SetShade(0, m_Shade);

  m_ColorLut->SetHueRange(m_HueRange);
  m_ColorLut->SetSaturationRange(m_SaturationRange);
  m_ColorLut->SetNumberOfTableValues(m_NumValues);
  // VTK refuses the unset range (0, -1) with an error; the table keeps its own then.
  if (m_TableRange[0] <= m_TableRange[1])
  {
    m_ColorLut->SetTableRange(m_TableRange);
  }
  m_ColorLut->Build();
  UpdateWindowLevel();
}

void jyaVolumeMaterial::UpdateFromTables()
{
  m_ColorLut->GetHueRange(m_HueRange);
  m_ColorLut->GetSaturationRange(m_SaturationRange);
  m_NumValues = static_cast<int>(m_ColorLut->GetNumberOfTableValues());
  if (m_TableRange[0] != 0.0 || m_TableRange[1] != -1.0)
  {
    m_ColorLut->GetTableRange(m_TableRange);
  }
  UpdateWindowLevel();
}

void jyaVolumeMaterial::UpdateWindowLevel()
{
  m_Window_LUT = m_TableRange[1] - m_TableRange[0];
  m_Level_LUT = (m_TableRange[1] + m_TableRange[0]) * 0.5;
}

qorResult jyaVolumeMaterial::InternalStore(qorStorageElement *element)
{
  if (Superclass::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  UpdateFromTables();
  qorResult stored = QOR_OK;
  stored |= element->StoreText("MaterialName", m_MaterialName.GetCStr());
  stored |= element->StoreDouble("Level_LUT", m_Level_LUT);
  stored |= element->StoreDouble("Window_LUT", m_Window_LUT);
  stored |= element->StoreDouble("HueRange0", m_HueRange[0]);
  stored |= element->StoreDouble("HueRange1", m_HueRange[1]);
  stored |= element->StoreDouble("SaturationRange0", m_SaturationRange[0]);
  stored |= element->StoreDouble("SaturationRange1", m_SaturationRange[1]);
  stored |= element->StoreDouble("TableRange0", m_TableRange[0]);
  stored |= element->StoreDouble("TableRange1", m_TableRange[1]);
  stored |= element->StoreDouble("GammaCorrection", m_GammaCorrection);
  stored |= element->StoreInteger("NumValues", m_NumValues);
  for (int i = 0; i < m_NumValues; ++i)
  {
    double rgba[4];
    m_ColorLut->GetTableValue(i, rgba);
    stored |= element->StoreDoubleArray(jyaVolumeMaterialKey("LUT_VALUE_", i).GetCStr(), rgba, 4);
  }
  stored |= element->StoreInteger("InterpolationType", m_InterpolationType);
  stored |= element->StoreInteger("Shade", m_Shade);
  m_NumOpacityValues = m_OpacityTransferFunction->GetSize();
  stored |= element->StoreInteger("NumOpacityValues", m_NumOpacityValues);
  stored |= jyaVolumeMaterialStoreFunction(element, "OPACITY_VALUE_", m_OpacityTransferFunction);
  m_NumGradientValues = m_GradientTransferFunction->GetSize();
  stored |= element->StoreInteger("NumGradientValues", m_NumGradientValues);
  stored |=
    jyaVolumeMaterialStoreFunction(element, "GRADIENT_VALUE_", m_GradientTransferFunction);
  // The colours go last, each point as value, red, green, blue, midpoint and sharpness, so
  // documents written before they were kept still read the same.
  stored |= element->StoreInteger("NumColorValues", m_ColorTransferFunction->GetSize());
  for (int i = 0; i < m_ColorTransferFunction->GetSize(); ++i)
  {
    double node[6];
    m_ColorTransferFunction->GetNodeValue(i, node);
    stored |= element->StoreDoubleArray(jyaVolumeMaterialKey("COLOR_VALUE_", i).GetCStr(), node, 6);
  }
  return stored;
}

qorResult jyaVolumeMaterial::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult read = QOR_OK;
  read |= element->RestoreTextByName("MaterialName", m_MaterialName);
  read |= element->RestoreDouble("Level_LUT", m_Level_LUT);
  read |= element->RestoreDouble("Window_LUT", m_Window_LUT);
  read |= element->RestoreDouble("HueRange0", m_HueRange[0]);
  read |= element->RestoreDouble("HueRange1", m_HueRange[1]);
  read |= element->RestoreDouble("SaturationRange0", m_SaturationRange[0]);
  read |= element->RestoreDouble("SaturationRange1", m_SaturationRange[1]);
  read |= element->RestoreDouble("TableRange0", m_TableRange[0]);
  read |= element->RestoreDouble("TableRange1", m_TableRange[1]);
  read |= element->RestoreDouble("GammaCorrection", m_GammaCorrection);
  const int entries = jyaVolumeMaterialRestoreCount(element, "NumValues");
  if (entries > 0)
  {
    m_NumValues = entries;
    m_ColorLut->SetNumberOfTableValues(m_NumValues);
    // Entries the document lacks get the ramp's colours rather than whatever memory held.
    m_ColorLut->ForceBuild();
    for (int i = 0; i < m_NumValues; ++i)
    {
      double rgba[4];
      if (element->RestoreDoubleArrayByName(
            jyaVolumeMaterialKey("LUT_VALUE_", i).GetCStr(), rgba, 4) == QOR_OK)
      {
        m_ColorLut->SetTableValue(i, rgba);
      }
    }
  }
  if (m_TableRange[0] <= m_TableRange[1])
  {
    m_ColorLut->SetTableRange(m_TableRange);
  }
  m_ColorLut->Build();
  read |= element->RestoreInteger("InterpolationType", m_InterpolationType);
  read |= element->RestoreInteger("Shade", m_Shade);

  // The document's points replace the current ones, so restoring twice does not double them.
  m_OpacityTransferFunction->RemoveAllPoints();
  m_GradientTransferFunction->RemoveAllPoints();
  m_ColorTransferFunction->RemoveAllPoints();
  const int opacities = jyaVolumeMaterialRestoreCount(element, "NumOpacityValues");
  if (opacities >= 0)
  {
    m_NumOpacityValues = opacities;
    jyaVolumeMaterialRestoreFunction(
      element, "OPACITY_VALUE_", opacities, m_OpacityTransferFunction);
  }
  const int gradients = jyaVolumeMaterialRestoreCount(element, "NumGradientValues");
  if (gradients >= 0)
  {
    m_NumGradientValues = gradients;
    jyaVolumeMaterialRestoreFunction(
      element, "GRADIENT_VALUE_", gradients, m_GradientTransferFunction);
  }
  // Documents written before the colours were kept have none.
  if (element->FindNestedElement("NumColorValues"))
  {
    const int colours = jyaVolumeMaterialRestoreCount(element, "NumColorValues");
    for (int i = 0; i < colours; ++i)
    {
      double node[6];
      if (element->RestoreDoubleArrayByName(
            jyaVolumeMaterialKey("COLOR_VALUE_", i).GetCStr(), node, 6) == QOR_OK)
      {
        m_ColorTransferFunction->AddRGBPoint(node[0], node[1], node[2], node[3], node[4], node[5]);
      }
    }
  }
  // A key that an older document lacks keeps the material's value; the read logged it.
  qorMayFail({ read });
  return QOR_OK;
}
