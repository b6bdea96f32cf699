/*
 * Tests the pipe base class against a scene graph over three renderers: front, back and
 * always-visible. The test subclasses open protected helpers of the base. qorPipeTestEverywhere
 * adds one actor to each assembly and each renderer, to check that the props a pipe adds are
 * removed when it goes. qorPipeTestFlow records which node and panel events reach its handlers and
 * which the base passes on to the listener under each Unhandled setting. The tests also follow
 * reference counts, the panel's lifetime, panel events raised inside one another, and a pipe
 * released while its own event is still being passed on.
 */
#include "qorPipe.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorTestLogic.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkProp3DCollection.h>
#include <vtkRenderer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace
{
/** A pipe class that builds no panel of its own. */
class qorPipeTestPlain : public qorPipe
{
  qorTypeMacro(qorPipeTestPlain, qorPipe);

protected:
  // The constructor is protected, so instances are made only through New, as the tests do.
  qorPipeTestPlain() = default;
};

/**
  A pipe that puts one actor into each assembly and each renderer of its scene node and opens
  the helpers of the base to the tests.
*/
class qorPipeTestEverywhere : public qorPipe
{
  qorTypeMacro(qorPipeTestEverywhere, qorPipe);

public:
  // The base Create comes first because it sets the assembly and renderer members. Before it they
  // are null, as CreateBindsThePipeToTheSceneNode shows with a null scene node.
  void Create(qorSceneNode *sceneNode) override
  {
    qorPipe::Create(sceneNode);
    for (vtkQORAssembly *assembly : { m_AssemblyFront, m_AssemblyBack, m_AlwaysVisibleAssembly })
    {
      // Each vtkNew actor is a temporary. It lives on only through the reference the assembly or
      // renderer keeps on it.
      AddProp(assembly, vtkNew<vtkActor>().Get());
    }
    for (vtkRenderer *renderer : { m_RenFront, m_RenBack, m_AlwaysVisibleRenderer })
    {
      AddProp(renderer, vtkNew<vtkActor>().Get());
    }
    // Extra is kept as a member so a test can remove it early and check that it is not removed a
    // second time.
    AddProp(m_AssemblyFront, Extra);
  }

  using qorPipe::NewGui;
  using qorPipe::RemoveProp;
  using qorPipe::RenderViews;

  vtkNew<vtkActor> Extra;

protected:
  qorPipeTestEverywhere() = default;
};

/**
  A pipe that writes down where its events went, observing its node when `Observe` is set at
  `Create`; with `Own` it keeps the panel rows from the base, and it leaves the base to pass on
  what `Passing` says.
*/
class qorPipeTestFlow : public qorPipe
{
  qorTypeMacro(qorPipeTestFlow, qorPipe);

public:
  void Create(qorSceneNode *sceneNode) override
  {
    // The node is observed only after the base Create has bound it. With a null scene node nothing
    // is observed, as the end of ThePipeObservesItsNodeOnlyWhenAsked checks.
    qorPipe::Create(sceneNode);
    if (Observe)
    {
      ObserveNode();
    }
  }

  // Observe is read only in Create, so it must be set before Create is called.
  bool Observe = false;
  // When Own is true, OnPanelEvent skips the base handler, and no panel event reaches the
  // listener.
  bool Own = false;
  // GetUnhandled returns this value. The default, PassForeign, lets panel events and events from
  // other senders on to the listener, but not the node's own events.
  Unhandled Passing = Unhandled::PassForeign;
  // The ids seen by OnNodeEvent, in the order they arrived.
  std::vector<int> NodeIds;
  std::vector<int> PanelIds;
  // Holds two entries for each panel event: the event in hand before the base handler runs and the
  // one in hand after it.
  std::vector<qorEvent *> PanelEvents;
  using qorPipe::GetPanelEvent;
  using qorPipe::Unhandled;

protected:
  qorPipeTestFlow() = default;

  // The base reads this to decide which events it does not handle go on to the listener.
  // APipeSaysWhichEventsItLeavesGoOn checks each value.
  Unhandled GetUnhandled() const override { return Passing; }

  void OnNodeEvent(int id) override
  {
    NodeIds.push_back(id);
    // The base handler still runs after the id is recorded.
    qorPipe::OnNodeEvent(id);
  }
  // The event in hand is written down before and after the base passes it on.
  void OnPanelEvent(int id) override
  {
    PanelIds.push_back(id);
    PanelEvents.push_back(GetPanelEvent());
    if (!Own)
    {
      qorPipe::OnPanelEvent(id);
    }
    PanelEvents.push_back(GetPanelEvent());
  }
};

/** One scene node over three renderers, in the scene of a test view. */
class qorPipeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    View = qorViewsTestView::New();
    View->Register(nullptr);
    // The test owns the scene graph directly and TearDown deletes it. A test that deletes it early
    // sets Sg to null, so the later delete does nothing.
    Sg = new qorSceneGraph(View, Front, Back, Always);
    View->Sg = Sg;
    Node = qorViewsTestNode::Make("Node", nullptr);
    // An extra reference keeps the node alive after TearDown has deleted the scene graph, until
    // the node's UnRegister.
    Node->Register(nullptr);
    Sg->VmeAdd(Node);
    SceneNode = Sg->Vme2Node(Node);
  }
  void TearDown() override
  {
    delete Sg;
    Node->UnRegister(nullptr);
    View->UnRegister(nullptr);
  }

  /** The props of the scene node's three assemblies and of the three renderers. */
  std::vector<int> PropCounts() const
  {
    // The order is the front, back and always-visible assembly parts, then the front, back and
    // always-visible renderer props. The expected vectors in the tests follow this order.
    return { SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(),
             SceneNode->GetAssemblyBack()->GetParts()->GetNumberOfItems(),
             SceneNode->GetAlwaysVisibleAssembly()->GetParts()->GetNumberOfItems(),
             Front->GetViewProps()->GetNumberOfItems(),
             Back->GetViewProps()->GetNumberOfItems(),
             Always->GetViewProps()->GetNumberOfItems() };
  }

  vtkNew<vtkRenderer> Front, Back, Always;
  qorViewsTestView *View;
  qorSceneGraph *Sg;
  qorViewsTestNode *Node;
  qorSceneNode *SceneNode;
};
} // namespace

TEST_F(qorPipeTest, CreateBindsThePipeToTheSceneNode)
{
  qorPipe *pipe = qorPipe::New();
  pipe->Register(nullptr);
  // Create with a null scene node leaves the pipe unbound and the node's status unchanged.
  pipe->Create(nullptr);
  EXPECT_EQ(pipe->GetVME(), nullptr);
  EXPECT_EQ(pipe->GetAssemblyFront(), nullptr);
  EXPECT_EQ(Sg->GetNodeStatus(Node), 1);

  pipe->Create(SceneNode);
  EXPECT_EQ(SceneNode->GetPipe(), pipe);
  // Create adds no reference. The count is 1 from New plus 1 from Register, and it stays at 2.
  EXPECT_EQ(pipe->GetReferenceCount(), 2);
  EXPECT_EQ(Sg->GetNodeStatus(Node), 2);
  EXPECT_TRUE(SceneNode->GetAssemblyFront()->GetVisibility());
  EXPECT_EQ(pipe->GetVME(), Node);
  EXPECT_EQ(pipe->GetSceneGraph(), Sg);
  EXPECT_EQ(pipe->GetView(), View);
  EXPECT_EQ(pipe->GetAssemblyFront(), SceneNode->GetAssemblyFront());
  EXPECT_EQ(pipe->GetAssemblyBack(), SceneNode->GetAssemblyBack());
  EXPECT_EQ(pipe->GetAlwaysVisibleAssembly(), SceneNode->GetAlwaysVisibleAssembly());
  EXPECT_EQ(pipe->GetRenFront(), Front.Get());
  EXPECT_EQ(pipe->GetRenBack(), Back.Get());
  EXPECT_EQ(pipe->GetAlwaysVisibleRenderer(), Always.Get());

  SceneNode->DeletePipe();
  // DeletePipe drops the count from 2 to 1, leaving only the test's Register, and hides the front
  // assembly.
  EXPECT_EQ(pipe->GetReferenceCount(), 1);
  EXPECT_FALSE(SceneNode->GetAssemblyFront()->GetVisibility());
  pipe->UnRegister(nullptr);
}

TEST_F(qorPipeTest, ASecondPipeLeavesTheSceneNodeItsPipe)
{
  // The test never registers first. Its reference from New stays with the scene node it is created
  // on.
  qorPipe *first = qorPipe::New();
  first->Create(SceneNode);
  qorPipe *second = qorPipe::New();
  second->Register(nullptr);
  // A second Create on the same scene node leaves the node's pipe unchanged, yet the second pipe
  // still binds to the node's assemblies.
  second->Create(SceneNode);
  EXPECT_EQ(SceneNode->GetPipe(), first);
  EXPECT_EQ(second->GetAssemblyFront(), SceneNode->GetAssemblyFront());
  second->UnRegister(nullptr);
  // Releasing the second pipe does not clear the node's pipe.
  EXPECT_EQ(SceneNode->GetPipe(), first);
}

TEST_F(qorPipeTest, BasePanelNamesTheBaseClass)
{
  qorTestFrame frame;
  // qorPipeTestPlain adds no rows, so only the base's label and a class name appear. The name
  // shown is qorPipe, not the subclass's name.
  qorPipe *pipe = qorPipeTestPlain::New();
  qorGUI *gui = pipe->CreateGui();
  EXPECT_EQ(pipe->GetGui(), gui);
  EXPECT_EQ(gui->GetListener(), pipe);
  std::vector<std::string> texts;
  for (wxWindow *child : gui->GetChildren())
  {
    auto *text = wxDynamicCast(child, wxStaticText);
    // Labels with no text are skipped, so only labels that carry text are compared.
    if (text && !text->GetLabel().empty())
    {
      texts.push_back(text->GetLabel().utf8_string());
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{ "type :", "qorPipe" }));
  pipe->Delete();
}

TEST_F(qorPipeTest, APipeTakesEveryPropItAddedOutWhenItGoes)
{
  // Each renderer holds the scene node's assembly to begin with.
  const std::vector<int> empty{ 0, 0, 0, 1, 1, 1 };
  ASSERT_EQ(PropCounts(), empty);
  auto *pipe = qorPipeTestEverywhere::New();
  pipe->Create(SceneNode);
  // Create adds one actor to each assembly and each renderer, plus Extra to the front assembly.
  // The front assembly goes from 0 to 2, the back and always-visible assemblies from 0 to 1, and
  // each renderer from 1 to 2.
  EXPECT_EQ(PropCounts(), (std::vector<int>{ 2, 1, 1, 2, 2, 2 }));

  // A prop taken out early is out at once and not taken out again.
  pipe->RemoveProp(pipe->Extra);
  EXPECT_EQ(PropCounts(), (std::vector<int>{ 1, 1, 1, 2, 2, 2 }));
  // Extra is put back directly, not through the pipe, so the pipe does not remove it: after
  // DeletePipe the front assembly still holds one part.
  SceneNode->GetAssemblyFront()->AddPart(pipe->Extra);

  SceneNode->DeletePipe();
  EXPECT_EQ(PropCounts(), (std::vector<int>{ 1, 0, 0, 1, 1, 1 }));
}

TEST_F(qorPipeTest, APipeThatOutlivesItsSceneNodeStillTakesItsPropsOut)
{
  qorSmartPointer<qorPipeTestEverywhere> pipe = qorPipeTestEverywhere::New();
  pipe->Create(SceneNode);
  // A counted reference keeps the front assembly alive after the scene graph goes, so its parts
  // can still be counted.
  vtkSmartPointer<vtkQORAssembly> front = SceneNode->GetAssemblyFront();
  delete Sg;
  Sg = nullptr;
  // After the graph is deleted, the pipe's two parts are still in the front assembly, and the
  // front renderer keeps one of its two props.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 2);
  EXPECT_EQ(Front->GetViewProps()->GetNumberOfItems(), 1);
  // Dropping the last pointer destroys the pipe. The pipe then removes its props from the assembly
  // and renderer it still refers to.
  pipe = nullptr;
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  EXPECT_EQ(Front->GetViewProps()->GetNumberOfItems(), 0);
}

TEST_F(qorPipeTest, APipeNeverCreatedGoesQuietly)
{
  auto *unbound = qorPipeTestEverywhere::New();
  // RemoveProp on a pipe that was never created has nothing to remove from.
  unbound->RemoveProp(unbound->Extra);
  unbound->Delete();
  // Without a scene node there is nowhere to add to.
  auto *nowhere = qorPipeTestEverywhere::New();
  nowhere->Create(nullptr);
  nowhere->Delete();
  EXPECT_EQ(PropCounts(), (std::vector<int>{ 0, 0, 0, 1, 1, 1 }));
}

TEST_F(qorPipeTest, RenderViewsAsksTheLogicToRenderAgain)
{
  auto *pipe = qorPipeTestEverywhere::New();
  // No logic manager is set yet, so this call is not counted. Only the call after SetLogicManager
  // adds one camera update.
  pipe->RenderViews();
  qorTestLogic logic;
  pipe->SetLogicManager(&logic);
  pipe->RenderViews();
  EXPECT_EQ(logic.CameraUpdates, 1);
  pipe->Delete();
}

TEST_F(qorPipeTest, ThePanelGoesWithThePipeOrFirst)
{
  qorTestFrame frame;
  auto *pipe = qorPipeTestEverywhere::New();
  // A weak reference turns null when the panel window is destroyed, which is how the test sees
  // each panel go.
  wxWeakRef<qorGUI> first = pipe->NewGui();
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(first->GetListener(), pipe);
  EXPECT_EQ(pipe->GetGui(), first.get());

  // A new panel replaces the old one.
  wxWeakRef<qorGUI> second = pipe->NewGui();
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(pipe->GetGui(), second.get());

  // A panel destroyed with the window that holds it is forgotten.
  second->Reparent(frame.Frame);
  frame.Frame->DestroyChildren();
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(pipe->GetGui(), nullptr);
  pipe->Delete();

  // Otherwise it goes with the pipe.
  pipe = qorPipeTestEverywhere::New();
  // A panel from CreateGui goes with the pipe too.
  wxWeakRef<qorGUI> third = pipe->CreateGui();
  pipe->Delete();
  EXPECT_EQ(third.get(), nullptr);
}

TEST_F(qorPipeTest, EventsGoToTheNodeThePanelOrTheListener)
{
  qorSmartPointer<qorPipeTestFlow> pipe = qorPipeTestFlow::New();
  pipe->Create(SceneNode);
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // stranger only supplies an address that is neither the node nor null, to serve as the sender of
  // a foreign event.
  int stranger = 0;
  qorEventBase nodePlain(Node, VME_OUTPUT_DATA_UPDATE);
  qorEvent nodeTyped(Node, VME_TIME_SET);
  // An event with a null sender goes to the panel handler, while the node's own events go to the
  // node handler.
  qorEvent row(nullptr, 13300);
  qorEventBase foreign(&stranger, VME_OUTPUT_DATA_UPDATE);
  for (qorEventBase *event : std::vector<qorEventBase *>{ &nodePlain, &nodeTyped, &row, &foreign })
  {
    pipe->OnEvent(event);
  }
  // A null event reaches no handler and no listener.
  pipe->OnEvent(nullptr);
  EXPECT_EQ(pipe->NodeIds, (std::vector<int>{ VME_OUTPUT_DATA_UPDATE, VME_TIME_SET }));
  EXPECT_EQ(pipe->PanelIds, (std::vector<int>{ 13300 }));
  // The row is in hand both before and after the base handles it, and no event is left in hand
  // afterwards.
  EXPECT_EQ(pipe->PanelEvents, (std::vector<qorEvent *>{ &row, &row }));
  EXPECT_EQ(pipe->GetPanelEvent(), nullptr);
  // The base passes a row on; the stranger's event goes on as it came.
  ASSERT_EQ(listener.Events.size(), 2u);
  EXPECT_EQ(listener.Events[0].Event, &row);
  EXPECT_EQ(listener.Events[1].Event, &foreign);

  // A pipe that keeps its rows passes nothing on.
  pipe->Own = true;
  pipe->OnEvent(&row);
  EXPECT_EQ(listener.Events.size(), 2u);
}

TEST_F(qorPipeTest, APipeSaysWhichEventsItLeavesGoOn)
{
  using Unhandled = qorPipeTestFlow::Unhandled;
  int stranger = 0;
  qorEventBase node(Node, VME_OUTPUT_DATA_UPDATE);
  qorEvent row(nullptr, 13300);
  qorEventBase foreign(&stranger, VME_OUTPUT_DATA_UPDATE);
  // relayed has a foreign sender but carries MCH_NODE. Of the four settings, only PassAll lets it
  // through.
  qorEventBase relayed(&stranger, VME_MATRIX_UPDATE, nullptr, MCH_NODE);
  const struct
  {
    Unhandled Passing;
    std::vector<const void *> Passed;
  } cases[] = {
    { Unhandled::Drop, {} },
    { Unhandled::PassRows, { &row } },
    { Unhandled::PassForeign, { &row, &foreign } },
    { Unhandled::PassAll, { &node, &row, &foreign, &relayed } },
  };
  for (const auto &c : cases)
  {
    // Each case builds a fresh pipe so no records carry over. The DeletePipe at the end frees the
    // scene node for the next case's Create.
    qorSmartPointer<qorPipeTestFlow> pipe = qorPipeTestFlow::New();
    pipe->Passing = c.Passing;
    pipe->Create(SceneNode);
    qorEventRecorder listener;
    pipe->SetListener(&listener);
    for (qorEventBase *event : std::vector<qorEventBase *>{ &node, &row, &foreign, &relayed })
    {
      pipe->OnEvent(event);
    }
    std::vector<const void *> passed;
    for (const qorEventRecorder::Record &record : listener.Events)
    {
      passed.push_back(record.Event);
    }
    EXPECT_EQ(passed, c.Passed) << static_cast<int>(c.Passing);
    // The handlers saw every event all the same.
    EXPECT_EQ(pipe->NodeIds, (std::vector<int>{ VME_OUTPUT_DATA_UPDATE }));
    EXPECT_EQ(pipe->PanelIds, (std::vector<int>{ 13300 }));
    SceneNode->DeletePipe();
  }
}

TEST_F(qorPipeTest, APanelEventRaisedInsideARowLeavesTheOuterOneInHand)
{
  qorSmartPointer<qorPipeTestFlow> pipe = qorPipeTestFlow::New();
  pipe->Create(SceneNode);
  qorEvent outer(nullptr, 1), inner(nullptr, 2);
  qorEventRecorder listener;
  // The listener calls OnEvent again with a second panel event while the first is still being
  // passed on.
  listener.Action = [&](qorEventBase *event)
  {
    if (event == &outer)
    {
      pipe->OnEvent(&inner);
    }
  };
  pipe->SetListener(&listener);
  pipe->OnEvent(&outer);
  // outer is in hand on entry to its handler, inner is in hand on entry and exit of the nested
  // call, and outer is in hand again after the base returns. So the nested call restores the outer
  // event.
  EXPECT_EQ(pipe->PanelEvents, (std::vector<qorEvent *>{ &outer, &inner, &inner, &outer }));
  EXPECT_EQ(pipe->GetPanelEvent(), nullptr);
}

TEST_F(qorPipeTest, APipeLetGoWhileItsRowGoesOnIsLeftAlone)
{
  qorPipe *pipe = qorPipeTestPlain::New();
  pipe->Register(nullptr);
  qorEventRecorder listener;
  // The listener drops the last reference while the pipe is still inside OnEvent, and sets the
  // test's pointer to null.
  listener.Action = [&pipe](qorEventBase *)
  {
    pipe->UnRegister(nullptr);
    pipe = nullptr;
  };
  pipe->SetListener(&listener);
  qorEvent row(nullptr, 13300);
  // OnEvent is called through a separate copy of the pointer, because the listener sets pipe to
  // null during the call.
  qorPipe *sender = pipe;
  sender->OnEvent(&row);
  EXPECT_EQ(pipe, nullptr);
  EXPECT_EQ(listener.Events.size(), 1u);
}

TEST_F(qorPipeTest, ThePipeObservesItsNodeOnlyWhenAsked)
{
  // The test runs without and then with Observe. Events the node relays from another sender never
  // reach the pipe either way.
  for (const bool observe : { false, true })
  {
    qorSmartPointer<qorPipeTestFlow> pipe = qorPipeTestFlow::New();
    pipe->Observe = observe;
    pipe->Create(SceneNode);
    qorEventRecorder listener;
    pipe->SetListener(&listener);
    // The node raising an event as its own sender reaches OnNodeEvent only when the pipe observes
    // it.
    Node->InvokeEvent(Node, VME_ABSMATRIX_UPDATE);
    EXPECT_EQ(pipe->NodeIds.size(), observe ? 1u : 0u) << observe;
    // What the node relays from another sender is the observers' business alone.
    int stranger = 0;
    qorEventBase relayed(&stranger, VME_MATRIX_UPDATE);
    qorEvent relayedRow(&stranger, 13300);
    Node->InvokeEvent(&relayed);
    Node->InvokeEvent(&relayedRow);
    EXPECT_EQ(pipe->NodeIds.size(), observe ? 1u : 0u) << observe;
    EXPECT_TRUE(pipe->PanelIds.empty()) << observe;
    EXPECT_TRUE(listener.Events.empty()) << observe;
    SceneNode->DeletePipe();
  }
  // Before Create there is no node to observe.
  qorSmartPointer<qorPipeTestFlow> unbound = qorPipeTestFlow::New();
  unbound->Observe = true;
  unbound->Create(nullptr);
  Node->InvokeEvent(Node, VME_ABSMATRIX_UPDATE);
  EXPECT_TRUE(unbound->NodeIds.empty());
}
