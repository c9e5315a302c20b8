// A good hot-fix application whose timers all end together: its start registers 3,000 timers of no
// length, which end in the first pass, and it counts the frames forwarded to it.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        const int Timers = 3000;
        int ended, frames;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start()
        {
            for (int i = 0; i < Timers; i++)
                TimerManager.RegisterMsec(0, line => { if (++ended == Timers) LogUtils.LogError("timers ended together: " + ended); });
        }
        public override void Update()
        {
            if (++frames == 10) LogUtils.LogError("frames forwarded: " + frames + ", timers ended: " + ended);
        }
    }
}
