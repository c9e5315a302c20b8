// A hot-fix application that takes the whole process down as it starts.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start() { System.Environment.FailFast("crashing at start"); }
    }
}
