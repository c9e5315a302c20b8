// A good hot-fix application whose first frame takes more than a second.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        bool first = true;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Awake() { LogUtils.LogError("slow application started"); }
        public override void Update()
        {
            if (!first) return;
            first = false;
            System.Threading.Thread.Sleep(1500);
        }
    }
}
