// The render context and the fake model render objects behind it.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "render/global_context.h"
#include "render/multithreaded_for.h"
#include "render_state.h"

namespace RenderStandIn {

namespace {

// Set only on threads started by RunOnRenderThread or MultiThreadedFor::run; every other thread
// reads -1.
thread_local int threadIndex = -1;
// While off, LogCall and AddMadeInstance store nothing and new instances get serial -1.
std::atomic<bool> recording{true};

// The single record of the fake renderer: answers picks what getRenderObject returns per node,
// calls is the log, made holds one record per recorded instance indexed by serial, and kept owns
// render objects handed out as kept elsewhere.
struct State {
    std::map<INode*, ModelAnswer> answers;
    std::vector<Call> calls;
    std::vector<MadeInstance> made;
    std::vector<std::unique_ptr<VUtils::VRenderObject>> kept;
    // Counted without the lock: render threads make instances side by side.
    std::atomic<int> madeCount{0};
    // Raised by the fake constructors and lowered by their destructors, so a nonzero value shows
    // objects still alive.
    std::atomic<int> liveInstances{0};
    std::atomic<int> liveObjects{0};
    // Counts registerRenderInstance calls for instances that are not fake model instances.
    int foreignRegistrations = 0;
};

State& GetState() {
    static State state;
    return state;
}

// A null node gives an empty name.
std::wstring NameOf(INode* node) { return node ? node->GetName() : L""; }

// Writes what the renderer did with it into its MadeInstance record, found by serial; with serial
// -1 no record is touched.
class FakeModelInstance : public VUtils::VRenderInstance {
public:
    explicit FakeModelInstance(int serial) : serial_(serial) { ++GetState().liveInstances; }
    ~FakeModelInstance() override {
        // The record outlives the instance, so the final instance ID and the deletion are copied
        // there.
        if (serial_ >= 0) {
            std::lock_guard<std::mutex> lock(LogLock());
            MadeInstance* made = MadeAt(serial_);
            made->instanceID = getInstanceID();
            made->deleted = true;
        }
        --GetState().liveInstances;
    }
    int Serial() const { return serial_; }

    void renderBegin(TimeValue, VUtils::VRayCore*) override { Log("instance renderBegin"); }
    void frameBegin(TimeValue, VUtils::VRayCore* core) override {
        Log("instance frameBegin");
        // A missing core or extension leaves open, close and kind at their defaults and readParent
        // false.
        VUtils::ExtensionInterface* ext =
            core ? core->getExtension(VUtils::EXT_VRENDER_PARENT_TRANSFORM2) : nullptr;
        auto* parent = static_cast<VUtils::VRenderParentTransform2*>(ext);
        // The placement is read as a renderer reads it, recorded or not.
        const VUtils::Transform open = parent ? parent->getTransform(0.0f) : VUtils::Transform();
        const VUtils::Transform close = parent ? parent->getTransform(1.0f) : VUtils::Transform();
        const int kind = parent ? parent->getKind() : 0;
        if (serial_ < 0) return;
        std::lock_guard<std::mutex> lock(LogLock());
        MadeInstance* made = MadeAt(serial_);
        if (!made) return;
        // -1 when frameBegin runs off a render thread.
        made->threadIndex = CurrentThreadIndex();
        made->readParent = parent != nullptr;
        if (parent) {
            made->open = open;
            made->close = close;
            made->kind = kind;
        }
    }
    void compileGeometry(VUtils::VRayCore*) override {
        Log("instance compileGeometry");
        if (serial_ < 0) return;
        std::lock_guard<std::mutex> lock(LogLock());
        if (MadeInstance* made = MadeAt(serial_)) made->instanceID = getInstanceID();
    }
    void frameEnd(VUtils::VRayCore*) override { Log("instance frameEnd"); }
    void renderEnd(VUtils::VRayCore*) override { Log("instance renderEnd"); }

    // Geometry queries answer a fixed normal (0,0,1) and a zero point, and leave output arrays
    // unwritten.
    Point3 GetFaceNormal(int) override { return Point3(0, 0, 1); }
    Point3 GetFaceVertNormal(int, int) override { return Point3(0, 0, 1); }
    void GetFaceVertNormals(int, Point3[3]) override {}
    Point3 GetCamVert(int) override { return Point3(); }
    void GetObjVerts(int, Point3[3]) override {}
    void GetCamVerts(int, Point3[3]) override {}

private:
    void Log(const char* what) {
        // Checking Recording first skips the name lookup while off; LogCall checks the flag again.
        if (Recording()) LogCall(NameOf(GetINode()), what, serial_);
    }
    int serial_;
};

// Logs its lifecycle under the node name captured once at construction.
class FakeModelRenderObject : public VUtils::VRenderObject {
public:
    explicit FakeModelRenderObject(INode* node) : name_(NameOf(node)) { ++GetState().liveObjects; }
    ~FakeModelRenderObject() override {
        LogCall(name_, "deleted", -1);
        --GetState().liveObjects;
    }

    // The record is added before the instance is built so the instance can carry its serial; the
    // caller holds the result until it passes it back to deleteRenderInstance.
    VUtils::VRenderInstance* newRenderInstance(INode* node, VUtils::VRayCore* core,
                                               int renderID) override {
        MadeInstance made;
        made.object = name_;
        made.renderID = renderID;
        const int serial = AddMadeInstance(made);
        LogCall(name_, "newRenderInstance", serial);
        auto* inst = new FakeModelInstance(serial);
        inst->init(this, node, core, renderID);
        return inst;
    }
    void deleteRenderInstance(VUtils::VRenderInstance* inst) override {
        // Only instances made by newRenderInstance may come here; the serial is read before the
        // delete.
        auto* fake = static_cast<FakeModelInstance*>(inst);
        LogCall(name_, "deleteRenderInstance", fake ? fake->Serial() : -1);
        delete fake;
    }
    void renderBegin(TimeValue, VUtils::VRayCore*) override { LogCall(name_, "renderBegin", -1); }
    void renderEnd(VUtils::VRayCore*) override { LogCall(name_, "renderEnd", -1); }
    void frameBegin(TimeValue, VUtils::VRayCore*) override { LogCall(name_, "frameBegin", -1); }
    void frameEnd(VUtils::VRayCore*) override { LogCall(name_, "frameEnd", -1); }

private:
    std::wstring name_;
};

}  // namespace

int CurrentThreadIndex() { return threadIndex; }

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

void LogCall(const std::wstring& object, const char* what, int instance) {
    // Nothing is stored while recording is off.
    if (!recording) return;
    std::lock_guard<std::mutex> lock(LogLock());
    GetState().calls.push_back({object, what, instance});
}

int AddMadeInstance(const MadeInstance& made) {
    State& state = GetState();
    // madeCount counts every instance, recorded or not, so MadeInstanceCount stays right while
    // recording is off.
    ++state.madeCount;
    if (!recording) return -1;
    std::lock_guard<std::mutex> lock(LogLock());
    state.made.push_back(made);
    // The serial is the record's index, e.g. the third recorded instance gets 2.
    return static_cast<int>(state.made.size()) - 1;
}

MadeInstance* MadeAt(int serial) {
    // The pointer is invalidated by the next push in AddMadeInstance, so use it only while holding
    // LogLock.
    return serial < 0 ? nullptr : &GetState().made[static_cast<size_t>(serial)];
}

// Nodes without an answer are treated as Owned by getRenderObject.
void SetModelAnswer(INode* node, ModelAnswer answer) { GetState().answers[node] = answer; }

void ReleaseKeptRenderObjects() {
    // Destroyed outside the lock: their destructors log.
    std::vector<std::unique_ptr<VUtils::VRenderObject>> kept;
    // The swap empties the shared list; the local vector destroys the objects on return.
    kept.swap(GetState().kept);
}

void ResetRender() {
    // Done before taking LogLock, because the released objects' destructors log through LogCall,
    // which takes the same lock. Live counters and the recording flag are left unchanged.
    ReleaseKeptRenderObjects();
    std::lock_guard<std::mutex> lock(LogLock());
    State& state = GetState();
    state.answers.clear();
    state.calls.clear();
    state.made.clear();
    state.madeCount = 0;
    state.foreignRegistrations = 0;
}

const std::vector<Call>& Calls() { return GetState().calls; }
const std::vector<MadeInstance>& MadeInstances() { return GetState().made; }
void SetRecording(bool on) { recording = on; }
bool Recording() { return recording; }
int MadeInstanceCount() { return GetState().madeCount; }
int LiveFakeInstances() { return GetState().liveInstances; }
int LiveFakeRenderObjects() { return GetState().liveObjects; }
int ForeignRegistrations() { return GetState().foreignRegistrations; }

void RunOnRenderThread(int index, const std::function<void()>& fn) {
    // fn may be captured by reference because the caller waits for the thread.
    std::thread worker([index, &fn] {
        threadIndex = index;
        fn();
    });
    worker.join();
}

}  // namespace RenderStandIn

namespace VUtils {

void MultiThreadedFor::run(int count, VRayCore& core) {
    // Indices are handed out in runs, so that threads seldom meet at the counter.
    constexpr int kRun = 256;
    std::atomic<int> next{0};
    // Threads are capped by the core's count and by the number of runs, e.g. count 600 makes 3
    // runs so at most 3 threads; count 0 still starts one thread, which finds no work.
    const int threads = std::max(1, std::min(core.getNumThreads(), (count + kRun - 1) / kRun));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([this, t, count, &next] {
            // Each worker's render-thread index is its position t, which process also receives.
            RenderStandIn::threadIndex = t;
            // fetch_add claims the next run of indices; the last run is clipped to count, e.g.
            // count 600 ends with 512 to 599.
            for (int first = next.fetch_add(kRun); first < count; first = next.fetch_add(kRun))
                for (int i = first; i < std::min(count, first + kRun); ++i) process(i, t);
        });
    for (std::thread& worker : workers) worker.join();
}

}  // namespace VUtils

namespace RenderStandIn {

void* FakeRenderMtl::GetInterface(ULONG id) {
    // Answers VRenderMtl itself and leaves every other interface to Mtl.
    return id == VUtils::I_VRENDERMTL ? static_cast<VUtils::VRenderMtl*>(this)
                                      : Mtl::GetInterface(id);
}

void FakeRenderMtl::shade(VUtils::VRayContext&, int flags) {
    ++shades;
    lastFlags = flags;
}

namespace {
class FakeBSDF : public VUtils::BSDFSampler {};
}  // namespace

// Each BSDF made here must come back through deleteBSDF, which counts and deletes it.
VUtils::BSDFSampler* FakeRenderMtl::newBSDF(const VUtils::VRayContext&, int flags) {
    ++bsdfsMade;
    lastFlags = flags;
    return new FakeBSDF;
}

void FakeRenderMtl::deleteBSDF(const VUtils::VRayContext&, VUtils::BSDFSampler* bsdf) {
    ++bsdfsReleased;
    delete bsdf;
}

}  // namespace RenderStandIn

namespace VUtils {

// keptElsewhere 1 means the caller must not delete the result; 0 means the caller owns it. On a
// null result keptElsewhere is left unchanged.
VRenderObject* RenderGlobalContext2::getRenderObject(INode* node, const ObjectState& os,
                                                     int& keptElsewhere) {
    using namespace RenderStandIn;
    if (!node || !os.obj) return nullptr;
    // An object that renders itself keeps its own render object.
    if (auto* own = static_cast<VRenderObject*>(os.obj->GetInterface(I_VRENDEROBJECT))) {
        keptElsewhere = 1;
        return own;
    }
    State& state = GetState();
    auto it = state.answers.find(node);
    const ModelAnswer answer = it == state.answers.end() ? ModelAnswer::Owned : it->second;
    switch (answer) {
        case ModelAnswer::None:
            return nullptr;
        case ModelAnswer::KeptElsewhere:
            // Owned by state.kept until ReleaseKeptRenderObjects or ResetRender.
            state.kept.emplace_back(new FakeModelRenderObject(node));
            keptElsewhere = 1;
            return state.kept.back().get();
        case ModelAnswer::Owned:
            break;
    }
    keptElsewhere = 0;
    return new FakeModelRenderObject(node);
}

void RenderGlobalContext2::registerRenderInstance(VRenderInstance* inst, INode* node) {
    using namespace RenderStandIn;
    // dynamic_cast tells fake instances, which record the node they were registered under, from
    // any other instance, which only raises foreignRegistrations.
    if (auto* fake = dynamic_cast<FakeModelInstance*>(inst)) {
        if (fake->Serial() < 0) return;
        std::lock_guard<std::mutex> lock(LogLock());
        if (MadeInstance* made = MadeAt(fake->Serial())) made->registeredUnder = node;
        return;
    }
    std::lock_guard<std::mutex> lock(LogLock());
    ++GetState().foreignRegistrations;
}

RenderGlobalContext2* getRenderGlobalContext2() {
    // One context for the whole process.
    static RenderGlobalContext2 context;
    return &context;
}

}  // namespace VUtils
