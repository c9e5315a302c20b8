// The cold-start yardstick: the runtime's own launcher starting a program that does nothing.
public static class Hello
{
    public static void Main() { System.Console.WriteLine("hello"); }
}
