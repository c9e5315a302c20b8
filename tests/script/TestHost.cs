// A small stand-in for the host API assembly: internal calls the host binds, a host log stub that
// the host redirects, and a host base class for cross-binding adapters.
using System;
using System.Runtime.CompilerServices;

namespace TestHost
{
    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Add(int a, int b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Echo(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ScriptStack();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Fail(string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool TakeCallback(object callback);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Describe(object value, int count, bool flag);
    }

    public static class LogUtils
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LogError(object message);
    }

    public abstract class HostBehaviour
    {
        public virtual void Awake() { }
        public virtual void Update() { }
        public virtual int Step(int amount) { return -1; }
    }

    public delegate bool TextCheck(int length, string text);
}
