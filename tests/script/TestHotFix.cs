// Hot-fix code for the runtime tests, compiled against TestHost.
using System;
using System.Text;
using TestHost;

namespace HotFix
{
    public class OnlyUpdate : HostBehaviour
    {
        public int updates;
        public override void Update() { updates++; }
        public int Updates() { return updates; }
    }

    public class Sub : OnlyUpdate
    {
        public override int Step(int amount) { return amount * 2; }
    }

    public class Plain
    {
        public string name;
        public Plain() { name = "default"; }
        public Plain(string name, int count) { this.name = name + count; }
        public override string ToString() { return "Plain:" + name; }
    }

    public class Nest
    {
        public class Inner { }
    }

    // Managed faults and garbage while another runtime shares the process.
    public static class Stress
    {
        public static int NullReferences(int rounds)
        {
            int caught = 0;
            for (int i = 0; i < rounds; i++)
            {
                try
                {
                    string none = i < 0 ? "never" : null;
                    caught += none.Length;
                }
                catch (NullReferenceException) { caught++; }
                var garbage = new byte[4096];
                garbage[i % 4096] = 1;
                if (i % 64 == 0) GC.Collect();
            }
            return caught;
        }
    }

    public struct Pair { public float x, y; }

    public static class Values
    {
        public static string Sum(Pair p) { return (p.x + p.y).ToString(); }
        public static bool Not(bool v) { return !v; }
        public static int NegInt(int v) { return -v; }
        public static long NegLong(long v) { return -v; }
        public static float HalfFloat(float v) { return v / 2; }
        public static double HalfDouble(double v) { return v / 2; }
        public static string Wrap(string v) { return v == null ? "null" : "[" + v + "]"; }
        public static int Utf16Length(string v) { return v.Length; }
        public static byte[] Reverse(byte[] v) { Array.Reverse(v); return v; }
        public static object Same(object v) { return v; }
        public static string TypeOf(object v) { return v == null ? "null" : v.GetType().FullName; }
        public static string Chinese() { return "中文测试🙂"; }
        public static void Nothing() { }
    }

    public static class Thrower
    {
        public static void Throw(string message) { Deeper(message); }
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void Deeper(string message) { throw new InvalidOperationException(message); }
        public static string CatchHostFailure(string message)
        {
            try { Native.Fail(message); return "not thrown"; }
            catch (ArgumentException e) { return "caught " + e.GetType().FullName + ": " + e.Message; }
        }
    }

    public static class Calls
    {
        public static int Add(int a, int b) { return Native.Add(a, b); }
        public static string Echo(string text) { return Native.Echo(text); }
        public static string Stack() { return Native.ScriptStack(); }
        public static void Log(object message) { LogUtils.LogError(message); }
        public static string Describe(object value, int count, bool flag) { return Native.Describe(value, count, flag); }
    }

    public static class Delegates
    {
        public static Func<int, string, bool> LengthIs() { return (n, s) => s.Length == n; }
        public static TextCheck Custom() { return (n, s) => s.Length > n; }
        public static Func<string, bool> IsEmpty() { return s => s.Length == 0; }
        public static Action<int, int, int> Unregistered() { return (a, b, c) => { }; }
        public static bool Pass() { return Native.TakeCallback(LengthIs()); }
        public static Func<string, string> Thrower() { return s => { throw new FormatException("bad " + s); }; }
    }

    public static class Routines
    {
        public static System.Collections.IEnumerator Steps()
        {
            yield return 1;
            yield return "two";
            yield return null;
        }
    }

    public class Counter
    {
        public int count;
        public virtual void Tick() { count++; }
        public int Loop(int times) { for (int i = 0; i < times; i++) Tick(); return count; }
        // The domain the call runs in.
        public static int DomainId() { return System.AppDomain.CurrentDomain.Id; }
    }
}
