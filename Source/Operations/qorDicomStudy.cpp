/*
 * Groups the DICOM slices of one study into series keyed by each slice's series instance UID.
 * AddSlice gets the matching series from m_Series through qorDicomFindOrAppend and hands the slice
 * on, while GetSeries and Print read the series in list order.
 */
#include "qorDicomStudy.h"

#include "qorDicomSeries.h"
#include "qorDicomSlice.h"
#include "qorDicomFindOrAppend.h"

qorDicomStudy::qorDicomStudy(std::string uid)
  : m_Uid(std::move(uid))
{
}

qorDicomStudy::~qorDicomStudy() = default;

bool qorDicomStudy::AddSlice(std::unique_ptr<qorDicomSlice> slice)
{
  // A null slice is refused with false before its header is read.
  if (!slice)
  {
    return false;
  }
  // The UID is copied into a local so the key no longer depends on the slice once ownership moves
  // into the series.
  const std::string uid = slice->GetHeader().SeriesInstanceUid;
  return qorDicomFindOrAppend(m_Series, uid).AddSlice(std::move(slice));
}

qorDicomSeries *qorDicomStudy::GetSeries(int index) const
{
  // Out-of-range indexes give null, e.g. -1, or 3 when there are 3 series.
  return index >= 0 && index < GetNumberOfSeries() ? m_Series[index].get() : nullptr;
}

void qorDicomStudy::Print(std::ostream &os) const
{
  os << "Uid: " << m_Uid << "\n"
     << "Series: " << m_Series.size() << "\n";
  for (const std::unique_ptr<qorDicomSeries> &series : m_Series)
  {
    series->Print(os);
  }
}
