#ifndef jyuDOMTreeErrorReporter_h
#define jyuDOMTreeErrorReporter_h

#include <xercesc/dom/DOMErrorHandler.hpp>

/**
  Error handler of the XML parser: shows each error and fatal error, with the file, line and
  column, in an error box and remembers that errors were seen; warnings are ignored.
*/
class jyuDOMTreeErrorReporter : public XERCES_CPP_NAMESPACE::DOMErrorHandler
{
public:
  bool handleError(const XERCES_CPP_NAMESPACE::DOMError &error) override;

  bool GetSawErrors() const { return m_SawErrors; }
  void ResetErrors() { m_SawErrors = false; }

private:
  bool m_SawErrors = false;
};

#endif
