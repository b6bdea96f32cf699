#ifndef qorOpTestHelpers_h
#define qorOpTestHelpers_h

#include "qorAttributeTraceability.h"
#include "qorEvent.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorResult.h"
#include "qorServiceClient.h"
#include "qorTestLogic.h"
#include "qorTestFileChooser.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

/** What a test operation and all its copies share: how they behave and what they did. */
struct qorTestOpState
{
  enum End
  {
    END_OK,
    END_CANCEL,
    END_LATER
  };
  End EndWith = END_OK;
  bool AcceptNull = false;
  bool MakeOutput = false;
  int Runs = 0;
  int Dos = 0;
  int Undos = 0;
  std::vector<std::string> Parameters;
  /** Run from inside this operation's run, when set. */
  std::function<void()> DuringRun;
};

/** An operation whose behaviour the test sets; every copy shares the template's state. */
class qorTestOp : public qorOp
{
  qorTypeMacro(qorTestOp, qorOp);

public:
  qorTestOp()
    : qorTestOp("test op")
  {
  }
  explicit qorTestOp(const char *label, int kind = OPTYPE_OP, bool inputPreserving = true)
    : qorOp(label)
  {
    m_OpKind = kind;
    m_InputPreserving = inputPreserving;
  }

  std::unique_ptr<qorOp> Copy() override
  {
    auto copy = std::make_unique<qorTestOp>(m_Label, m_OpKind, m_InputPreserving);
    copy->State = State;
    return copy;
  }
  bool Accept(qorVME *node) override { return node || State->AcceptNull; }
  void SetParameters(const char *parameters) override
  {
    m_Parameters = parameters;
    State->Parameters.push_back(parameters);
  }
  qorString GetParameters() override { return m_Parameters; }
  void OpRun() override
  {
    ++State->Runs;
    if (State->MakeOutput)
    {
      qorSmartPointer<qorVMEGroup> output = qorVMEGroup::New();
      output->SetName("output");
      SetOutput(output);
    }
    if (State->DuringRun)
    {
      State->DuringRun();
    }
    if (State->EndWith != qorTestOpState::END_LATER)
    {
      OpStop(State->EndWith == qorTestOpState::END_OK ? OP_RUN_OK : OP_RUN_CANCEL);
    }
  }
  void OpDo() override
  {
    ++State->Dos;
    qorOp::OpDo();
  }
  void OpUndo() override
  {
    ++State->Undos;
    qorOp::OpUndo();
  }

  std::shared_ptr<qorTestOpState> State = std::make_shared<qorTestOpState>();

private:
  qorString m_Parameters;
};

/** The logic as the operations reach it: adds and removes nodes as the node manager does. */
class qorOpTestLogic : public qorTestLogic
{
public:
  void VmeAdd(qorVME *node) override
  {
    qorTestLogic::VmeAdd(node);
    if (Root && node && !node->GetParent())
    {
      EXPECT_EQ(node->ReparentTo(Root), QOR_OK);
    }
  }
  void VmeRemove(qorVME *node) override
  {
    qorTestLogic::VmeRemove(node);
    if (node)
    {
      EXPECT_EQ(node->ReparentTo(nullptr), QOR_OK);
    }
  }

  qorVME *Root = nullptr;
};

/** An audit trail whose records a test can read. */
class qorReadableTrail : public qorAttributeTraceability
{
  qorTypeMacro(qorReadableTrail, qorAttributeTraceability);

public:
  int Count() const { return static_cast<int>(m_Records.size()); }
  const Record &At(int i) const { return m_Records.at(i); }
};

/**
  The manager's listener as the logic is: it records what it hears (id, operation and
  argument) and reports a selection back to the manager.
*/
class qorOpTestListener : public qorObserver
{
public:
  struct Heard
  {
    int Id;
    qorOp *Op;
    long Arg;
    qorVME *Vme;
  };

  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (!e)
    {
      return;
    }
    Events.push_back({ e->GetId(), e->GetOp(), e->GetArg(), e->GetVme() });
    if (AfterHearing)
    {
      AfterHearing(Events.back());
    }
    if (e->GetId() == VME_SELECTED && Manager)
    {
      Manager->VmeSelected(e->GetVme());
    }
    if (e->GetId() == VME_CHOOSE)
    {
      e->SetVme(Chosen);
    }
  }

  int Count(int id) const
  {
    int n = 0;
    for (const Heard &heard : Events)
    {
      n += heard.Id == id;
    }
    return n;
  }

  std::vector<Heard> Events;
  qorOpManager *Manager = nullptr;
  /** The answer to a node chooser. */
  qorVME *Chosen = nullptr;
  /** What the listener does on hearing an event, as a logic would. */
  std::function<void(const Heard &)> AfterHearing;
};

/**
  A manager on a small tree (root, with the groups "A" and "B", and "A1" under "A"), its
  listener and the logic the operations reach. Message boxes are recorded and answered Yes.
*/
class qorOpManagerFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qorServiceClient::SetDefaultLogicManager(&Logic);
    Boxes().Boxes.clear();
    Boxes().Answer = wxYES;
    Root = qorVMERoot::New();
    Root->SetName("root");
    Logic.Root = Root;
    A = Add("A", Root);
    B = Add("B", Root);
    A1 = Add("A1", A);
    Manager = std::make_unique<qorOpManager>();
    Manager->SetListener(&Listener);
    Listener.Manager = Manager.get();
  }

  void TearDown() override
  {
    Manager.reset();
    Root = nullptr;
    qorServiceClient::SetDefaultLogicManager(nullptr);
    Boxes().Answer = wxOK;
    Boxes().Boxes.clear();
  }

  static qorVME *Add(const char *name, qorVME *parent)
  {
    qorSmartPointer<qorVMEGroup> node = qorVMEGroup::New();
    node->SetName(name);
    EXPECT_EQ(parent->AddChild(node), QOR_OK);
    return node;
  }

  static qorMessageRecorder &Boxes() { return qorMessageRecorder::Installed(); }

  /** Registers a test operation; the manager owns it, the test keeps its shared state. */
  qorTestOp *Plug(const char *label,
                  bool canUndo = true,
                  const char *path = "",
                  int kind = qorOp::OPTYPE_OP)
  {
    auto op = std::make_unique<qorTestOp>(label, kind);
    qorTestOp *plugged = op.get();
    EXPECT_EQ(Manager->OpAdd(std::move(op), path, canUndo), QOR_OK);
    return plugged;
  }

  /** Runs the operation on `input` without the manager, in test mode; the id it ended with. */
  int RunAlone(qorOp &op, qorVME *input)
  {
    op.SetInput(input);
    op.SetListener(&Listener);
    op.SetTestMode(true);
    Listener.Events.clear();
    op.OpRun();
    return Listener.Events.empty() ? 0 : Listener.Events.back().Id;
  }

  /** Selects the node as the logic would after a pick. */
  void Select(qorVME *node) { Manager->VmeSelected(node); }

  qorOpTestLogic Logic;
  qorOpTestListener Listener;
  qorSmartPointer<qorVMERoot> Root;
  qorVME *A = nullptr;
  qorVME *B = nullptr;
  qorVME *A1 = nullptr;
  std::unique_ptr<qorOpManager> Manager;
};

#endif
