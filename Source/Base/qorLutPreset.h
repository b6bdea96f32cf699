#ifndef qorLutPreset_h
#define qorLutPreset_h

class vtkLookupTable;

/** The number of lookup-table presets. */
constexpr int qorLutPresetCount = 21;

/** The preset names in index order ("default", "default step", ... "gray reversed"). */
extern const char *const qorLutPresetNames[qorLutPresetCount];

/**
  Writes preset `index` into the table: its number of entries and every entry's red, green,
  blue and alpha; the value range and every other property stay. An index outside 0..20
  gives preset 0, "default".
*/
void qorLutPreset(int index, vtkLookupTable *lut);

/** True when both tables have the same number of entries, all of them equal. */
bool qorLutEquals(vtkLookupTable *a, vtkLookupTable *b);

/** The first preset equal to the table, or -1. */
int qorLutPresetIndex(vtkLookupTable *lut);

#endif
