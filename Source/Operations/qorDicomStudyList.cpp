/*
 * Sorts DICOM slices into studies by each slice's study instance UID. AddSlice gets or makes the
 * study in m_Studies through qorDicomFindOrAppend, and that study sorts the slice further into its
 * series; the other methods only read the list.
 */
#include "qorDicomStudyList.h"

#include "qorDicomSlice.h"
#include "qorDicomStudy.h"
#include "qorDicomFindOrAppend.h"

qorDicomStudyList::qorDicomStudyList() = default;

qorDicomStudyList::~qorDicomStudyList() = default;

bool qorDicomStudyList::AddSlice(std::unique_ptr<qorDicomSlice> slice)
{
  if (!slice)
  {
    return false;
  }
  // The UID is copied before the move so the key stays valid once the slice is handed to the
  // study.
  const std::string uid = slice->GetHeader().StudyInstanceUid;
  return qorDicomFindOrAppend(m_Studies, uid).AddSlice(std::move(slice));
}

qorDicomStudy *qorDicomStudyList::GetStudy(int index) const
{
  return index >= 0 && index < GetNumberOfStudies() ? m_Studies[index].get() : nullptr;
}

int qorDicomStudyList::GetNumberOfSeries() const
{
  // This sums over every study, e.g. studies with 2 and 3 series give 5; an empty list gives 0.
  int count = 0;
  for (const std::unique_ptr<qorDicomStudy> &study : m_Studies)
  {
    count += study->GetNumberOfSeries();
  }
  return count;
}

void qorDicomStudyList::Print(std::ostream &os) const
{
  os << "Studies: " << m_Studies.size() << "\n";
  for (const std::unique_ptr<qorDicomStudy> &study : m_Studies)
  {
    study->Print(os);
  }
}
