#ifndef qorDicomStudyList_h
#define qorDicomStudyList_h

#include <memory>
#include <ostream>
#include <vector>

class qorDicomSlice;
class qorDicomStudy;

/** The DICOM studies found by a folder scan, in the order they were first seen. */
class qorDicomStudyList
{
public:
  qorDicomStudyList();
  ~qorDicomStudyList();
  qorDicomStudyList(const qorDicomStudyList &) = delete;
  qorDicomStudyList &operator=(const qorDicomStudyList &) = delete;

  /** Adds the slice to the study of its study UID, made when new; false when refused. */
  bool AddSlice(std::unique_ptr<qorDicomSlice> slice);

  int GetNumberOfStudies() const { return static_cast<int>(m_Studies.size()); }
  /** The study at `index`, null outside the list. */
  qorDicomStudy *GetStudy(int index) const;
  /** The series of all studies together. */
  int GetNumberOfSeries() const;

  void Print(std::ostream &os) const;

private:
  std::vector<std::unique_ptr<qorDicomStudy>> m_Studies;
};

#endif
