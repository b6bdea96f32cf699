#ifndef qorXMLElement_h
#define qorXMLElement_h

#include "qorStorageElement.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class qorXMLString;

/**
  The storage element of XML documents, standing for one element of a DOM document. Texts
  are element content, attributes are attributes, and numbers are written "%.16g" each
  followed by one blank. New elements are made in the DOM element's own document.
*/
class qorXMLElement : public qorStorageElement
{
public:
  qorXMLElement(XERCES_CPP_NAMESPACE::DOMElement *element, qorXMLElement *parent,
    qorStorage *storage);
  ~qorXMLElement() override;

  const char *GetName() override;
  void SetAttribute(const char *name, const char *value) override;
  bool GetAttribute(const char *name, qorString &value) override;

  qorResult StoreText(const char *name, const char *text) override;
  qorResult StoreMatrix(const char *name, const qorMatrix *matrix) override;
  qorResult StoreStringVector(const char *name, const std::vector<qorString> &strings, int n,
    const char *itemName) override;
  qorResult StoreIntVector(const char *name, const std::vector<int> &values, int n) override;
  qorResult StoreDoubleVector(const char *name, const std::vector<double> &values, int n) override;
  qorResult StoreIntArray(const char *name, const int *values, int n) override;
  qorResult StoreDoubleArray(const char *name, const double *values, int n) override;

  using qorStorageElement::RestoreMatrix;
  qorResult RestoreMatrix(qorMatrix *matrix) override;
  qorResult RestoreStringVector(std::vector<qorString> &strings, int n, const char *itemName) override;
  qorResult RestoreIntVector(std::vector<int> &values, int n) override;
  qorResult RestoreDoubleVector(std::vector<double> &values, int n) override;
  qorResult RestoreIntArray(int *values, int n) override;
  qorResult RestoreDoubleArray(double *values, int n) override;
  qorResult RestoreText(qorString &text) override;

  qorStorageElement *AppendChild(const char *name) override;
  ChildrenVector &GetChildren() override;

  XERCES_CPP_NAMESPACE::DOMElement *GetXMLElement() const { return m_XMLElement; }

private:
  /** Reads up to n numbers of type T of the element's text into `values`; how many were read. */
  template <class T> int ReadNumbers(T *values, int n);
  /** QOR_OK when all n numbers were read, else QOR_ERROR with the wrong-number-of-fields warning. */
  qorResult CheckNumbersRead(int read, int n);
  /** Appends a child whose text is the numbers, each "%.16g" and a blank. */
  template <class T> qorResult WriteNumbers(const char *name, const T *values, int n);

  XERCES_CPP_NAMESPACE::DOMElement *m_XMLElement;
  std::unique_ptr<qorXMLString> m_Name;
};

#endif
