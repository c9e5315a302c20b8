// The asset map, the on-screen log console and the element tree of an XML file.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace Quorvel
{
    // Bundle categories, numbered as the host numbers them.
    public enum BundleType
    {
        shared, bstatic, bdynamic, start, loading, model, audioui, audiobgui, audiobglogin, audiobgmain,
        audiobgstart, audiobglevel, audiobglevel1, audiobglevel2, audiobglevel3, audiobglevel4,
        audiobglevel5, audiobglevel6, levelscene, levelscene1, levelscene2, levelscene3, levelscene4,
        levelscene5, levelscene6, levelmap, levelmap1, levelmap2, levelmap3, levelmap4, levelmap5,
        levelmap6, animbegin, animbegin1, animbegin2, animbegin3, animbegin4, animbegin5, animbegin6,
        animend, animend1, animend2, animend3, animend4, animend5, animend6, audiobggame, audiogame,
        gameui, mainui, codeclassui, loginui, levelui, airoomui, MAX,
    }

    public sealed class RAssetMap
    {
        static readonly RAssetMap instance = new RAssetMap();
        RAssetMap() { }
        // The host registers an empty map when none is registered.
        public static RAssetMap Singleton { get { return instance; } }

        public string GetBundelName(string assetName) { return BundelName(assetName); }
        public string[] GetAllBundleName() { return TextArray.Unpack(AllBundleNames()); }
        public string[] GetBundleByType(BundleType type) { return TextArray.Unpack(BundlesOfType((int)type)); }
        public void Clear() { ClearMap(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string BundelName(string assetName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string AllBundleNames();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string BundlesOfType(int type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearMap();
    }

    public sealed class ShowLog
    {
        static readonly ShowLog instance = new ShowLog();
        ShowLog() { }
        // Made on first use; null while the app shuts down.
        public static ShowLog Singleton { get { return HasSingleton() ? instance : null; } }
        // Activating it shows the console.
        public SceneNode cachedNode { get { return CachedNode(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode CachedNode();
    }

    // One element of an XML document: a copy made when the file is read.
    public sealed class XmlElement
    {
        public readonly string name;
        public readonly string text;
        public readonly Dictionary<string, string> attributes = new Dictionary<string, string>();
        public readonly List<XmlElement> children = new List<XmlElement>();

        XmlElement(string name, string text) { this.name = name; this.text = text; }

        // Null when absent.
        public string GetAttribute(string key)
        {
            string value;
            return attributes.TryGetValue(key, out value) ? value : null;
        }

        // The host writes the tree in pre-order: name, text, attribute count, the pairs, child count.
        internal static XmlElement Unpack(string packed)
        {
            string[] items = TextArray.Unpack(packed);
            if (items == null) return null;
            int at = 0;
            return Read(items, ref at);
        }
        static XmlElement Read(string[] items, ref int at)
        {
            var e = new XmlElement(items[at], items[at + 1]);
            int attributeCount = int.Parse(items[at + 2]);
            at += 3;
            for (int i = 0; i < attributeCount; i++, at += 2) e.attributes[items[at]] = items[at + 1];
            int childCount = int.Parse(items[at++]);
            for (int i = 0; i < childCount; i++) e.children.Add(Read(items, ref at));
            return e;
        }
    }
}
