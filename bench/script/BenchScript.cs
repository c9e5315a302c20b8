// Script side of bench_script_runtime: a virtual no-argument method, a loop that makes the same
// calls inside the runtime, a loop of internal calls into the host, and the delegates a timer or a
// pointer listener hands the host.
using System;
using System.Runtime.CompilerServices;

namespace Bench
{
    public static class Host
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Nop(int value);
    }

    public class Behaviour
    {
        public virtual void Update() { }
    }

    public class Counter : Behaviour
    {
        public int count;
        public override void Update() { count++; }
    }

    public static class Loops
    {
        public static int Run(Behaviour target, int times)
        {
            for (int i = 0; i < times; i++) target.Update();
            return times;
        }

        public static Action Tick(Counter target) { return () => target.count++; }
        public static Action<string> Receive(Counter target) { return text => target.count += text.Length; }

        public static int CallHost(int times)
        {
            int sum = 0;
            for (int i = 0; i < times; i++) sum += Host.Nop(i);
            return sum;
        }
    }
}
