// Script side of bench_script_runtime: a virtual no-argument method and a loop that makes the same
// calls inside the runtime.
namespace Bench
{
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
    }
}
