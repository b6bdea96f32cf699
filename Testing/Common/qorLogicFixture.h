#ifndef qorLogicFixture_h
#define qorLogicFixture_h

#include "qorFrame.h"
#include "qorPumpEventsUntil.h"
#include "qorServiceClient.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <memory>

/**
  A test with one logic of the given class, the default logic of every service client; its
  message boxes go to the recorder. Each test ends with the logic deleted and its main frame
  gone.
*/
template<class LogicType>
class qorLogicFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Boxes().Boxes.clear();
    NewLogic();
  }

  void TearDown() override
  {
    EndLogic();
    Boxes().Answer = wxOK;
    Boxes().Boxes.clear();
  }

  static qorMessageRecorder &Boxes() { return qorMessageRecorder::Installed(); }

  /** A new logic in place of the one there is. */
  void NewLogic()
  {
    Logic = std::make_unique<LogicType>();
    qorServiceClient::SetDefaultLogicManager(Logic.get());
  }

  /** Deletes the logic and lets the GUI destroy its main frame. */
  void EndLogic()
  {
    Logic.reset();
    qorServiceClient::SetDefaultLogicManager(nullptr);
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  }

  std::unique_ptr<LogicType> Logic;
};

#endif
