#ifndef qorTestFileChooser_h
#define qorTestFileChooser_h

#include "qorFileChooser.h"

#include <string>
#include <vector>

/** Answers every file chooser with the same paths and keeps the requests. */
class qorTestFileChooser : public qorFileChooser
{
public:
  std::vector<std::string> Choose(const Request &request) override
  {
    Requests.push_back(request);
    return Answer;
  }
  std::vector<std::string> Answer;
  std::vector<Request> Requests;
};

#endif
