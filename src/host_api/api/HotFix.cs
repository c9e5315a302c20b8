// The contract between scene components and hot-fix classes: the behaviour base class and the data
// a behaviour receives from its scene.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>The base of every hot-fix behaviour and of the hot-fix application (SharedLibary.ClientApp). The shell calls the overrides like a scene component's hooks, on the main thread; an exception in one is logged with its stack (and shown in a development window) and the others go on. Overrides are found by name ("OnDestory" is spelled so on purpose).</summary>
    public abstract class HotFixAbsClass
    {
        /// <summary>First of all: the scene data the behaviour was made with (for ClientApp: its own node and component, no values).</summary>
        public abstract void Instantiate(HotFixedObject obj);
        /// <summary>Once, when the behaviour is made (its node may be inactive).</summary>
        public virtual void Awake() { }
        /// <summary>Once, before the first Update.</summary>
        public virtual void Start() { }
        /// <summary>Every frame while the node is active.</summary>
        public virtual void Update() { }
        /// <summary>Once, when the behaviour's node is destroyed or the application leaves.</summary>
        public virtual void OnDestory() { }
        /// <summary>Every frame after every Update.</summary>
        public virtual void LateUpdate() { }
        /// <summary>At the fixed time step, zero or more times a frame (not forwarded to ClientApp).</summary>
        public virtual void FixedUpdate() { }

        /// <summary>Development only: called on the running hot-fix application (SharedLibary.ClientApp, no other behaviour) when a save under <c>quorvel-pack publish --watch</c> replaces its code in place, before its <see cref="OnDestory"/>. Return what the new code should start from (the page shown, a scroll offset), in any text form you choose; null (the default) carries nothing. An exception here is logged and carries nothing. Main thread.</summary>
        public virtual string OnBeforeReload() { return null; }
        /// <summary>Development only: called on the new hot-fix application after <see cref="Instantiate"/> and before <see cref="Awake"/> when it replaces the old code in place, with what the old code's <see cref="OnBeforeReload"/> returned (null when it carried nothing). Never called on a normal start. Main thread.</summary>
        public virtual void OnAfterReload(string state) { }

        /// <summary>Calls <paramref name="callback"/> on the main thread for UI events of that kind on <paramref name="go"/>.</summary>
        /// <summary>Calls <paramref name="callback"/> on the main thread for each UI event of that kind on <paramref name="go"/> (see <see cref="UiEventType"/>).</summary>
        public static void ListenerEvent(SceneNode go, UiEventType eventType, Action<UiEventData> callback) { ListenerEvent(go, (int)eventType, callback); }
        /// <summary>Calls <paramref name="callback"/> on the main thread for each UI event of that <see cref="UiEventKind"/> code on <paramref name="go"/>; null <paramref name="go"/> fails with a null-reference exception.</summary>
        public static void ListenerEvent(SceneNode go, int eventType, Action<UiEventData> callback)
        {
            ListenerEventNative(go == null ? 0 : go.handle, eventType, callback);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ListenerEventNative(long node, int eventType, Action<UiEventData> callback);
    }

    /// <summary>A behaviour's scene data: its class name, the nodes and components it needs, key/value pairs.</summary>
    public sealed class HotFixedObject : HostObject
    {
        internal HotFixedObject(long handle) : base(handle) { }

        /// <summary>The full name of the hot-fix class the scene asked for ("SharedLibary.ClientApp").</summary>
        public string hotFixedClassName { get { return ClassName(handle); } }

        /// <summary>The nodes and components, in the scene's order; null when the scene data has none.</summary>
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

        /// <summary>The key/value pairs; null when the scene data has none.</summary>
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

    /// <summary>One node the scene hands a behaviour, with a component of it.</summary>
    public sealed class HotFixedData
    {
        readonly HotFixedObject owner;  // keeps the scene data's handle alive with this entry
        readonly int index;
        internal HotFixedData(HotFixedObject owner, int index) { this.owner = owner; this.index = index; }

        /// <summary>The entry's name in the scene data (may be empty).</summary>
        public string objname { get { return DataName(owner.handle, index); } }
        /// <summary>The node; null once destroyed.</summary>
        public SceneNode o { get { return DataNode(owner.handle, index); } }
        /// <summary>The component of the node that the entry names; null when none.</summary>
        public Component compoent { get { return DataComponent(owner.handle, index); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string DataName(long owner, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode DataNode(long owner, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Component DataComponent(long owner, int index);
    }

    /// <summary>One key/value pair of a behaviour's scene data.</summary>
    public sealed class HotFixedValue
    {
        /// <summary>The key.</summary>
        public readonly string strKey;
        /// <summary>The value as text.</summary>
        public readonly string strValue;
        /// <summary>A pair of this key and value.</summary>
        public HotFixedValue(string strKey, string strValue) { this.strKey = strKey; this.strValue = strValue; }
    }
}
