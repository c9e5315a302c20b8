// The contract between scene components and hot-fix classes: the behaviour base class and the data
// a behaviour receives from its scene.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    // Base of every hot-fix behaviour and of the hot-fix application object. Overrides are found
    // by name ("OnDestory" is spelled so on purpose).
    public abstract class HotFixAbsClass
    {
        public abstract void Instantiate(HotFixedObject obj);
        public virtual void Awake() { }
        public virtual void Start() { }
        public virtual void Update() { }
        public virtual void OnDestory() { }
        public virtual void LateUpdate() { }
        public virtual void FixedUpdate() { }

        // Calls `callback` for UI events of kind `eventType` (a UiEventKind code) on `go`.
        /// <summary>Calls <paramref name="callback"/> on the main thread for UI events of that kind on <paramref name="go"/>.</summary>
        public static void ListenerEvent(SceneNode go, UiEventType eventType, Action<UiEventData> callback) { ListenerEvent(go, (int)eventType, callback); }
        public static void ListenerEvent(SceneNode go, int eventType, Action<UiEventData> callback)
        {
            ListenerEventNative(go == null ? 0 : go.handle, eventType, callback);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ListenerEventNative(long node, int eventType, Action<UiEventData> callback);
    }

    // A behaviour's scene data: its class name, the nodes and components it needs, key/value pairs.
    public sealed class HotFixedObject : HostObject
    {
        internal HotFixedObject(long handle) : base(handle) { }

        public string hotFixedClassName { get { return ClassName(handle); } }

        // Null when the scene data has none.
        public HotFixedData[] datas
        {
            get
            {
                int count = DataCount(handle);
                if (count < 0) return null;
                var result = new HotFixedData[count];
                for (int i = 0; i < count; i++) result[i] = new HotFixedData(this, i);
                return result;
            }
        }

        public HotFixedValue[] values
        {
            get
            {
                int count = ValueCount(handle);
                if (count < 0) return null;
                var result = new HotFixedValue[count];
                for (int i = 0; i < count; i++) result[i] = new HotFixedValue(ValueKey(handle, i), ValueText(handle, i));
                return result;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ClassName(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int DataCount(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ValueCount(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ValueKey(long handle, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ValueText(long handle, int index);
    }

    public sealed class HotFixedData
    {
        readonly HotFixedObject owner;  // keeps the scene data's handle alive with this entry
        readonly int index;
        internal HotFixedData(HotFixedObject owner, int index) { this.owner = owner; this.index = index; }

        public string objname { get { return DataName(owner.handle, index); } }
        public SceneNode o { get { return DataNode(owner.handle, index); } }
        public Component compoent { get { return DataComponent(owner.handle, index); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string DataName(long owner, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode DataNode(long owner, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Component DataComponent(long owner, int index);
    }

    public sealed class HotFixedValue
    {
        public readonly string strKey;
        public readonly string strValue;
        public HotFixedValue(string strKey, string strValue) { this.strKey = strKey; this.strValue = strValue; }
    }
}
